#pragma once

#include <QString>
#include <QStringView>

#include <functional>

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

} // namespace ErrorReport
