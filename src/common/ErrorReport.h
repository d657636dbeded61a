#pragma once

#include <QString>
#include <QStringView>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The one routine through which event handlers and public procedures report a
// failure they caught. `where` names the object and the procedure, such as
// "frm_cal:check_sys_command". The desktop front end shows the report in a
// message box; until it installs its presenter, reports go to standard error.
namespace ErrorReport {

constexpr QStringView Title = u"Vorlin";

// The report's text: where, the fixed sentence, the description, each line ended by CR.
QString reportText(QStringView where, QStringView description);

using Presenter = std::function<void(const QString &title, const QString &text)>;

// Replaces the presenter and returns the previous one (so a scope can restore it).
Presenter setPresenter(Presenter presenter);

void report(QStringView where, QStringView description);

// Runs `work` and reports a failure it throws (an engine failure, a file that
// could not be written, ...) under `where`, so that an event handler or public
// procedure never lets one escape. Gives whether the work ran to its end.
template<typename Work>
bool guarded(QStringView where, Work &&work)
{
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception &failure) {
        report(where, QString::fromUtf8(failure.what()));
    }
    return false;
}

// The same for work with a result: the result, or `fallback` after a reported failure.
template<typename Work, typename Result = std::invoke_result_t<Work>>
Result guardedOr(QStringView where, Result fallback, Work &&work)
{
    try {
        return std::forward<Work>(work)();
    } catch (const std::exception &failure) {
        report(where, QString::fromUtf8(failure.what()));
    }
    return fallback;
}

} // namespace ErrorReport
