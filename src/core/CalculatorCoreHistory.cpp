// The calculator's history file: loading it at activation, saving as you go,
// and the final save.
#include "core/CalculatorCore.h"

#include "common/ErrorReport.h"
#include "common/TimeFormat.h"
#include "engine/ValueConversion.h"
#include "history/HistoryRecordFile.h"

#include <QDateTime>
#include <QLocale>

#include <exception>

using namespace HistoryCategory;

namespace {

// The date and time as the system writes them in full: short date, time with seconds.
QString generalDateTime(const QDateTime &moment)
{
    const QLocale locale = QLocale::system();
    return locale.toString(moment.date(), QLocale::ShortFormat) + u' '
         + locale.toString(moment.time(), TimeFormat::longTime(locale));
}

// A stored text short enough to quote in a message.
QString elided(const QString &text)
{
    constexpr qsizetype shown = 40;
    return text.size() <= shown ? text : text.first(shown) + QChar(0x2026);
}

} // namespace

void CalculatorCore::data_load()
{
    savingPath_.clear();
    try {
        loadHistoryFile();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"data_load", QString::fromUtf8(failure.what()));
    }
}

void CalculatorCore::loadHistoryFile()
{
    const HistoryFileContents contents = HistoryRecordFile::read(settings_.data_path, codePage_);
    QStringList damage;
    restoreAngleMode(contents.mode, damage);
    restoreAnswer(contents.ans, damage);
    for (const HistoryRow &row : contents.rows)
        history_.appendRow(row);

    if (!contents.complete) {
        // Keep the damaged file out of reach of the next save, which would
        // otherwise replace it with the rows read so far.
        const QString keptAs = HistoryRecordFile::keepAside(settings_.data_path);
        QString description = contents.failure;
        if (!keptAs.isEmpty())
            description += QStringLiteral(" The file was kept as %1.").arg(keptAs);
        else
            description += QStringLiteral(" The file could not be kept aside, so it is saved over only when the "
                                          "calculator closes.");
        damage.prepend(description);
        if (!keptAs.isEmpty())
            savingPath_ = settings_.data_path;
    } else {
        savingPath_ = settings_.data_path;
    }
    if (!damage.isEmpty())
        ErrorReport::report(u"data_load", damage.join(u' '));
    if (!contents.complete)
        return;
    history_.addRow(texts_.localized(190, u"系統"),
                    QStringLiteral("start : ") + generalDateTime(QDateTime::currentDateTime()), System);
    history_.trimTo(settings_.data_count_max);
    if (history_.count() > 3000)
        askToClearSystemRows();
}

void CalculatorCore::restoreAngleMode(const QString &stored, QStringList &damage)
{
    static const QStringList modes{QStringLiteral("D"), QStringLiteral("R"), QStringLiteral("G")};
    settings_.degree_mode = modes.contains(stored) ? stored : QStringLiteral("D");
    if (!stored.isEmpty() && !modes.contains(stored))
        damage << QStringLiteral("The angle mode stored in the history file \"%1\" is \"%2\", none of D, R and G; "
                                 "it was ignored and degrees are used.")
                      .arg(settings_.data_path, elided(stored));
}

void CalculatorCore::restoreAnswer(const QString &stored, QStringList &damage)
{
    if (stored.isEmpty())
        return; // ans stays as it was
    // Only ever a number: the file is not trusted to hold code.
    const std::optional<double> number = ValueConversion::answerNumber(stored);
    if (!number) {
        damage << QStringLiteral("The last answer stored in the history file \"%1\" is no number (\"%2\"); it was "
                                 "ignored and ans was left as it was.")
                      .arg(settings_.data_path, elided(stored));
        return;
    }
    engine_.restoreAnswer(*number);
}

void CalculatorCore::askToClearSystemRows()
{
    const QString question =
        texts_.localized(202, u"VLX工程計算器歷程清單，閒置資料過多，是否清除其中的系統訊息?");
    if (!window().askYesNo(question))
        return;
    const int removed = history_.removeCategory(System);
    setInput(texts_.localized(169, u"#已清除列表中") + QString::number(removed) + texts_.localized(170, u"項系統訊息#"));
}

void CalculatorCore::ist_sequence_load()
{
    try {
        startupTable_.run();
    } catch (const std::exception &failure) {
        ErrorReport::report(u"ist_sequence_load", QString::fromUtf8(failure.what()));
    }
    noteEvaluatorRestart();
}

bool CalculatorCore::data_save()
{
    // The final save: what was pending goes with it, and the list that the
    // unloading window clears afterwards is no longer the file's.
    saveTimer_.stop();
    savingPath_.clear();
    try {
        history_.addRow(texts_.localized(191, u"系統"),
                        QStringLiteral("quit : ") + generalDateTime(QDateTime::currentDateTime()), System);
        writeHistoryFile();
        return true;
    } catch (const std::exception &failure) {
        ErrorReport::report(u"data_save", QString::fromUtf8(failure.what()));
        return false;
    }
}

bool CalculatorCore::saveHistoryNow()
{
    return saveAsYouGo();
}

void CalculatorCore::historyChanged()
{
    if (keepsFileUpToDate() && !saveTimer_.isActive())
        saveTimer_.start(); // not restarted by later changes, so a steady stream still gets saved
}

bool CalculatorCore::saveAsYouGo()
{
    saveTimer_.stop();
    if (!keepsFileUpToDate())
        return false;
    try {
        writeHistoryFile();
        saveFailureReported_ = false;
        return true;
    } catch (const std::exception &failure) {
        // The next change tries again; one message until then is enough.
        if (!saveFailureReported_) {
            saveFailureReported_ = true;
            ErrorReport::report(u"data_save", QString::fromUtf8(failure.what()));
        }
        return false;
    }
}

QString CalculatorCore::answerToKeep()
{
    try {
        return engine_.answerText();
    } catch (const std::exception &) {
        // The evaluator could not say: keep no ans rather than lose the rows.
        return {};
    }
}

void CalculatorCore::writeHistoryFile()
{
    HistoryRecordFile::write(settings_.data_path, history_.rows(), lastmode(), answerToKeep(), codePage_);
    emit historySaved();
}

