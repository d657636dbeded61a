/*
 * Installs the error report's presenter for the desktop programs. Each report first becomes one
 * line on standard error. Only when a QApplication exists does it also show in a modal critical
 * message box, whose answer is never read.
 */
#include "common/ErrorReportBox.h"

#include "common/ErrorReport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

void installMessageBoxErrorReport()
{
    ErrorReport::setPresenter([](const QString &title, const QString &text) {
        QString line = text;
        // The report ends each line with CR; here CRs become spaces, so the report stays on one
        // stderr line.
        line.replace(u'\r', u' ');
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), line.trimmed().toUtf8().constData());
        std::fflush(stderr);
        // A console QCoreApplication, or no application at all, cannot show widgets, so such
        // programs get only the stderr line.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return;
        QString shown = text;
        // In the box the same CRs become real line breaks.
        shown.replace(u'\r', u'\n');
        QMessageBox box(QMessageBox::Critical, title, shown.trimmed(),
                        QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore);
        box.button(QMessageBox::Ignore)->setText(QStringLiteral("Continue"));
        box.exec();
    });
}
