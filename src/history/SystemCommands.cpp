/*
 * Runs the commands typed in the input line. check_sys_command looks the text up in
 * BuiltinLibrary::commands() by exact equality and turns its position into a 1-based number. run
 * switches on that number to change the window, the settings, the history list or the engine, and
 * returns the localized message the command leaves. Number 17, quit, is answered before run is
 * called, so it changes nothing here. The listing methods add catalogue rows to the history list
 * through addListing.
 */
#include "history/SystemCommands.h"

#include "engine/BuiltinLibrary.h"
#include "engine/CalculatorEngine.h"
#include "common/ErrorReport.h"
#include "common/InterfaceTexts.h"

#include <exception>

using namespace HistoryCategory;
using WidthShare = CalculatorWindow::WidthShare;

// Only references are kept; every object passed in must outlive this one.
SystemCommands::SystemCommands(HistoryModel &list, HistoryActions &actions, CalculatorEngine &engine,
                               const InterfaceTexts &texts, CalculatorWindow &window, CalculatorSettings &settings)
    : list_(list)
    , actions_(actions)
    , engine_(engine)
    , texts_(texts)
    , window_(window)
    , settings_(settings)
{
}

SystemCommands::Outcome SystemCommands::check_sys_command(const QString &text)
{
    const auto commands = BuiltinLibrary::commands();
    // The number is the index plus one, so 0 means no match; when two entries share a text, the
    // first one wins.
    int number = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (text == QStringView(commands[i].text)) {
            number = int(i) + 1;
            break;
        }
    }
    // A default Outcome has isCommand false, so the caller treats the text as something other than
    // a command.
    if (number == 0)
        return {};

    Outcome outcome;
    outcome.isCommand = true;
    // Quit returns its message without calling run; the caller then deactivates and stops.
    if (number == 17) {
        outcome.quit = true;
        outcome.message = texts_.localized(159, u"#正在結束#");
        return outcome;
    }
    // When run throws, the failure is reported and the outcome keeps isCommand true with no
    // message, so the line still counts as a command.
    try {
        outcome.message = run(number);
    } catch (const std::exception &failure) {
        ErrorReport::report(u"frm_cal:check_sys_command", QString::fromUtf8(failure.what()));
    }
    return outcome;
}

QString SystemCommands::cleared(int removed, const QString &first, const QString &second) const
{
    // For example, 3 removed with the texts "#已清除列表中" and "項錯誤紀錄#" gives "#已清除列表中3項錯誤紀錄#".
    return first + QString::number(removed) + second;
}

std::optional<QString> SystemCommands::run(int number)
{
    // Each case number is a position in the command table plus one; 17 never reaches here and
    // would fall to the default.
    switch (number) {
    case 1:
        window_.lockOut();
        return texts_.localized(143, u"#計算區將保持顯示#");
    case 2:
        window_.unlockOut();
        return texts_.localized(144, u"#計算區保持顯示已取消#");
    case 3:
        // Cases 3 to 7 set fixed widths that grow by 2000, from 3500 to 11500.
        window_.widen(WidthShare::Fixed, 3500);
        return texts_.localized(145, u"#目前計算區寬度:1#");
    case 4:
        window_.widen(WidthShare::Fixed, 5500);
        return texts_.localized(146, u"#目前計算區寬度:2#");
    case 5:
        window_.widen(WidthShare::Fixed, 7500);
        return texts_.localized(147, u"#目前計算區寬度:3#");
    case 6:
        window_.widen(WidthShare::Fixed, 9500);
        return texts_.localized(148, u"#目前計算區寬度:4#");
    case 7:
        window_.widen(WidthShare::Fixed, 11500);
        return texts_.localized(149, u"#目前計算區寬度:5#");
    case 8:
        // The screen-share widths pass 0, as the share alone sets the width.
        window_.widen(WidthShare::QuarterScreen, 0);
        return texts_.localized(150, u"#目前計算區寬度:1/4銀幕寬#");
    case 9:
        window_.widen(WidthShare::ThirdScreen, 0);
        return texts_.localized(151, u"#目前計算區寬度:1/3銀幕寬#");
    case 10:
        window_.widen(WidthShare::HalfScreen, 0);
        return texts_.localized(152, u"#目前計算區寬度:1/2銀幕寬#");
    case 11:
        window_.widen(WidthShare::FullScreen, 0);
        return texts_.localized(153, u"#目前計算區寬度:銀幕全寬#");
    case 12:
        window_.retractList();
        return texts_.localized(154, u"#已縮回歷程列表#");
    case 13:
        window_.expandList();
        return texts_.localized(155, u"#已展開歷程列表#");
    case 14:
        window_.lockList();
        return texts_.localized(156, u"#歷程列表將保持顯示#");
    case 15:
        window_.unlockList();
        return texts_.localized(157, u"#歷程列表保持顯示已取消#");
    case 16:
        window_.openHelp();
        return texts_.localized(158, u"#已開啟說明#");
    case 18:
        // Case 18 changes nothing and only leaves its message.
        return texts_.localized(160, u"#已啟動#");
    case 19:
        settings_.ifsound = true;
        return texts_.localized(161, u"#已解除靜音#");
    case 20:
        settings_.ifsound = false;
        return texts_.localized(162, u"#已靜音#");
    case 21:
        settings_.autoexpand_as_wheel = true;
        return texts_.localized(163, u"#檢視歷程時將自動開啟歷程列表#");
    case 22:
        settings_.autoexpand_as_wheel = false;
        return texts_.localized(164, u"#檢視歷程時將不自動開啟歷程列表#");
    case 23: {
        // Warnings are removed too, but only the errors are counted: removing 2 errors and 5
        // warnings reports 2.
        const int removed = list_.removeCategory(Error);
        list_.removeCategory(Warning);
        return cleared(removed, texts_.localized(165, u"#已清除列表中"), texts_.localized(166, u"項錯誤紀錄#"));
    }
    case 24:
        return cleared(list_.removeCategory(Warning), texts_.localized(167, u"#已清除列表中"),
                       texts_.localized(168, u"項警告訊息#"));
    case 25:
        return cleared(list_.removeCategory(System), texts_.localized(169, u"#已清除列表中"),
                       texts_.localized(170, u"項系統訊息#"));
    case 26: {
        const int removed = list_.removeCategory(Expression);
        // Notes go with the expressions but are not counted in the message.
        list_.removeCategory(Note);
        return cleared(removed, texts_.localized(171, u"#已清除列表中"), texts_.localized(172, u"項算式紀錄#"));
    }
    case 27:
        return cleared(list_.removeCategory(Define), texts_.localized(173, u"#已清除列表中"),
                       texts_.localized(174, u"項定義紀錄#"));
    case 28:
        return cleared(list_.removeCategory(Program), texts_.localized(175, u"#已清除列表中"),
                       texts_.localized(176, u"項程式紀錄#"));
    case 29:
        // Cases 29 and 30 do the same clearing and differ only in their text number.
        list_.clear();
        return texts_.localized(177, u"#已清除歷程列表#");
    case 30:
        list_.clear();
        return texts_.localized(178, u"#已清除歷程列表#");
    case 31:
        return cleared(list_.removeSelected(), texts_.localized(179, u"#已清除列表中"),
                       texts_.localized(180, u"項選定項目#"));
    case 32:
        // Clears every definition and program in the evaluator; the history rows stay in the list.
        engine_.evaluator().reset();
        return texts_.localized(181, u"#已重置系統中的全部定義與程式#");
    // The loads leave no message of their own: the input line shows what they loaded last.
    case 33:
        return actions_.lvw_load_all_define().inputLine;
    case 34:
        return actions_.lvw_load_all_expression().inputLine;
    case 35:
        return actions_.load_define_and_expression().inputLine;
    case 36:
        return actions_.lvw_load_all_history().inputLine;
    case 37:
        return actions_.lvw_load_all_program().inputLine;
    case 38:
        listFunctions();
        return texts_.localized(185, u"#已列出內建函數#");
    case 39:
        listConstants();
        return texts_.localized(187, u"#已列出內建常數#");
    case 40:
        listCommands();
        return texts_.localized(189, u"#已列出系統指令#");
    // Any number without a case leaves no message.
    default:
        return std::nullopt;
    }
}


void SystemCommands::addListing(const QString &header, const QString &name, QChar tag,
                                const QList<CatalogueEntry> &entries)
{
    // The list is expanded first so that the rows added are in view.
    window_.expandList();
    list_.addRow(header, name, System);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Entries with an empty name are skipped, but the index still counts them, so the numbers
        // keep the catalogue positions and can leave gaps (F0, F2).
        if (!entries.at(i).name.isEmpty())
            list_.addRow(tag + QString::number(i), entries.at(i).name, System);
    }
}

void SystemCommands::listFunctions()
{
    // Only the header text is localized; the name stays in English.
    addListing(texts_.localized(184, u"系統"), QStringLiteral("functions"), u'F',
               engine_.library().functionCatalogue());
}

void SystemCommands::listConstants()
{
    addListing(texts_.localized(186, u"系統"), QStringLiteral("constants"), u'C',
               engine_.library().constantCatalogue());
}

void SystemCommands::listCommands()
{
    addListing(texts_.localized(188, u"系統"), QStringLiteral("commands"), u'M',
               engine_.library().commandTable());
}
