#include "component/Dialogs.h"


#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>


bool MessageBoxDialogs::question(const QString &title, const QString &text)
{
    return QMessageBox::information(nullptr, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxDialogs::inform(const QString &title, const QString &text)
{
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}

bool MessageBoxDialogs::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}
