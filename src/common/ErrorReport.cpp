/*
 * Keeps one process-wide presenter behind a mutex; the default prints to standard error. report
 * formats the text and calls a copy of the presenter taken under the lock, so a presenter may call
 * setPresenter itself. Passing an empty presenter to setPresenter restores the default.
 */
#include "common/ErrorReport.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace ErrorReport {

namespace {

void printToStandardError(const QString &title, const QString &text)
{
    QString line = text;
    // Each CR separator becomes a line break, so the trailing CR ends the printed line.
    line.replace(u'\r', u'\n');
    std::fprintf(stderr, "%s: %s", title.toUtf8().constData(), line.toUtf8().constData());
    std::fflush(stderr);
}

struct PresenterSlot
{
    QMutex mutex;
    Presenter presenter = printToStandardError;
};

PresenterSlot &slot()
{
    static PresenterSlot instance;
    return instance;
}

} // namespace

QString reportText(QStringView where, QStringView description)
{
    QString text = where.toString();
    // The layout is where, the fixed sentence, CR, the description, CR. Readers such as
    // CalcSession split on these CRs.
    text.append(QStringView(u"控制下的錯誤，將終止執行。")).append(u'\r').append(description).append(u'\r');
    return text;
}

Presenter setPresenter(Presenter presenter)
{
    PresenterSlot &s = slot();
    const QMutexLocker lock(&s.mutex);
    Presenter previous = std::move(s.presenter);
    s.presenter = presenter ? std::move(presenter) : Presenter(printToStandardError);
    return previous;
}

void report(QStringView where, QStringView description)
{
    Presenter presenter;
    {
        PresenterSlot &s = slot();
        const QMutexLocker lock(&s.mutex);
        // The call happens after the lock is released, so a slow or re-entrant presenter never
        // holds the mutex.
        presenter = s.presenter;
    }
    // A failing presenter must not turn a report into a crash.
    try {
        presenter(Title.toString(), reportText(where, description));
    } catch (...) {
        printToStandardError(Title.toString(), reportText(where, description));
    }
}

} // namespace ErrorReport
