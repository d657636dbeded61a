#pragma once

#include "common/CodePage.h"
#include "history/SequenceFile.h"

#include <QString>
#include <QStringView>

class CalculatorEngine;
class HistoryModel;
class InterfaceTexts;
struct CalculatorSettings;

// The start-up table: the user's statements in the file at settings().ist_path,
// run at every activation so that their constants and functions are always in
// force, and added to from the history list.
class StartupTable
{
public:
    StartupTable(HistoryModel &list, CalculatorEngine &engine, const InterfaceTexts &texts,
                 const CalculatorSettings &settings, const CodePage &codePage);

    // The table as stored. A damaged file gives the entries before the damage:
    // it is kept aside under a new name and those entries take its place, so the
    // damage is reported once, under `where`.
    SequenceFileContents load(QStringView where) const;

    // The run at activation: each active entry is translated and added to the
    // engine, reported by a "system" row ("(loaded)"); a failing one by a
    // "warning" row with the reason in a "system" row above it. Inactive
    // entries are passed over without a row; the run never stops on a failure.
    void run();

    // Why a statement cannot be stored, or nothing when it can.
    std::optional<QString> refusal(const QString &statement) const;

    // Adds `statement` at the end of the stored table, at the place the editor
    // was saved at; active, as it already ran once in the history. Throws
    // SequenceFileError (too long, or not saved) and leaves the file as it was.
    void append(const QString &statement);

    // Replaces the stored table; throws SequenceFileError and leaves it as it was.
    void save(const QList<SequenceEntry> &entries, float left, float top) const;

    const QString &path() const;
    const CodePage &codePage() const { return codePage_; }

private:
    HistoryModel &list_;
    CalculatorEngine &engine_;
    const InterfaceTexts &texts_;
    const CalculatorSettings &settings_;
    const CodePage &codePage_;
};
