/*
 * Implements the Dialogs seam with Qt's standard modal boxes and the desktop URL handler. Each
 * method blocks until the user answers and turns the result into a plain value: a bool, an empty
 * string, or an empty optional on cancel. The save dialog keeps its default suffix in step with
 * whichever name filter is chosen, using suffixOf.
 */
#include "component/Dialogs.h"


#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace {

// "PNG (*.png)" -> "png"
QString suffixOf(const QString &filter)
{
    // Captures the word characters after the first "*.", so "PNG (*.png)" gives "png". A filter
    // with no such pattern gives an empty string, and then no suffix is added.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

} // namespace


bool MessageBoxDialogs::question(const QString &title, const QString &text)
{
    // True only when the Yes button ends the box; any other result counts as No.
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

QString MessageBoxDialogs::saveFileName(QWidget *parent, const QString &title, const QString &folder,
                                        const QStringList &filters)
{
    QFileDialog dialog(parent, title, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    // filters.value(0) is an empty string for an empty list, which leaves the dialog with no
    // default suffix.
    dialog.setDefaultSuffix(suffixOf(filters.value(0)));
    // The dialog is the connection's context, so the connection ends when the stack-held dialog is
    // destroyed at return.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    // A cancelled dialog, or one that returns no file, gives an empty QString.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> MessageBoxDialogs::askText(QWidget *parent, const QString &title, const QString &prompt,
                                                  const QString &text, QPoint at)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(text);
    // Moved before exec shows it, so the box first appears at `at`.
    dialog.move(at);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted but empty answer comes back as an empty string, not nullopt; callers decide
    // whether blank counts as cancel.
    return dialog.textValue();
}
