/*
 * Keeps the start-up statements in the file named by the settings' ist_path. It reads them through
 * SequenceFile in the configured code page, runs each active one through the engine at activation,
 * and reports each one in the history list. It writes the table back on append or save. load
 * serves both run and append, and it repairs a damaged file before either uses it, so the damaged
 * copy is kept aside before a later write replaces it. The object holds only references, so the
 * list, engine, texts, settings and code page must outlive it.
 */
#include "core/StartupTable.h"

#include "common/ErrorReport.h"
#include "common/InterfaceTexts.h"
#include "core/CalculatorSettings.h"
#include "engine/CalculatorEngine.h"
#include "history/HistoryModel.h"
#include "history/HistoryRow.h"

#include <exception>

using namespace HistoryCategory;

StartupTable::StartupTable(HistoryModel &list, CalculatorEngine &engine, const InterfaceTexts &texts,
                           const CalculatorSettings &settings, const CodePage &codePage)
    : list_(list)
    , engine_(engine)
    , texts_(texts)
    , settings_(settings)
    , codePage_(codePage)
{
}

const QString &StartupTable::path() const
{
    // Read at every call, so a change to ist_path in the settings applies to the next load or
    // write without rebuilding this object.
    return settings_.ist_path;
}

SequenceFileContents StartupTable::load(QStringView where) const
{
    SequenceFileContents contents = SequenceFile::read(path(), codePage_);
    // A fully read file is returned untouched; the repair below runs only when reading stopped
    // early.
    if (contents.complete)
        return contents;
    // Out of reach of the next save first; then what could be read stands in its place.
    QString description = contents.failure;
    const QString keptAs = SequenceFile::keepAside(path());
    // An empty name means the move failed: the damaged file is still at path() and nothing is
    // rewritten here, so the next write goes over it.
    if (keptAs.isEmpty()) {
        description += QStringLiteral(" The file could not be kept aside; saving the table will replace it.");
    } else {
        description += QStringLiteral(" The file was kept as %1.").arg(keptAs);
        // The readable part is written back under the original name; if that throws, only the
        // reason is added to the report, and the readable entries are still returned.
        try {
            SequenceFile::write(path(), contents.entries, contents.left, contents.top, codePage_);
        } catch (const std::exception &failure) {
            description += u' ' + QString::fromUtf8(failure.what());
        }
    }
    ErrorReport::report(where, description);
    // Marked complete so callers use the result as a good table; the failure text has already gone
    // to the report under where.
    contents.complete = true;
    contents.failure.clear();
    return contents;
}

void StartupTable::run()
{
    const SequenceFileContents contents = load(u"ist_sequence_load");
    for (const SequenceEntry &entry : contents.entries) {
        // Inactive entries stay in the file but reach neither the engine nor the list.
        if (!entry.active)
            continue;
        try {
            // Translation runs before evaluation, and an exception from either lands in the catch
            // below; the loop then goes on, so one bad statement does not keep later ones from
            // loading.
            engine_.evaluator().addCode(engine_.translate(entry.statement));
            list_.addRow(texts_.localized(200, u"系統"), texts_.localized(201, u"(已載入)") + entry.statement, System);
        } catch (const std::exception &failure) {
            // Each row goes to the top: the reason ends above its warning.
            list_.addRow(texts_.localized(196, u"警告"), texts_.localized(197, u"(未載入)") + entry.statement,
                         Warning);
            list_.addRow(texts_.localized(198, u"系統"),
                         texts_.localized(199, u"(原因)") + QString::fromUtf8(failure.what()), System);
        }
    }
}

std::optional<QString> StartupTable::refusal(const QString &statement) const
{
    return SequenceFile::tooLong(statement, codePage_);
}

void StartupTable::append(const QString &statement)
{
    // Checked before loading, so an overlong statement never reaches the file or sets off the
    // repair of a damaged one.
    if (const std::optional<QString> why = refusal(statement))
        throw SequenceFileError(why->toStdString());
    SequenceFileContents contents = load(u"ist_add");
    // The new entry is active with an empty middle field; the left and top read from the file are
    // written back unchanged.
    contents.entries.append({true, QString(), statement});
    SequenceFile::write(path(), contents.entries, contents.left, contents.top, codePage_);
}

void StartupTable::save(const QList<SequenceEntry> &entries, float left, float top) const
{
    SequenceFile::write(path(), entries, left, top, codePage_);
}
