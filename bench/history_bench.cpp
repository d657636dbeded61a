// Speed of the history file: saving and loading a list of 1,000 typical rows.
// The files go to TMPDIR: on a disk a save's time is mostly the file system's
// (fsync of the file and of its folder); on tmpfs it is the program's own.
#include "history/HistoryRecordFile.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int typicalRowCount = 1000;

QList<HistoryRow> typicalRows()
{
    const QList<HistoryRow> kinds{
        {QStringLiteral("2x+sin(30)"), QStringLiteral("2*x+sin(30)"), HistoryCategory::Note},
        {QStringLiteral("= 4.5"), QStringLiteral("2*x+sin(30)"), HistoryCategory::Expression},
        {QStringLiteral("定義"), QStringLiteral("f(x)=x^2+3x-1"), HistoryCategory::Define},
        {QStringLiteral("程式"), QStringLiteral("for(i=0;i<10;i++){s+=i*i}"), HistoryCategory::Program},
        {QStringLiteral("警告"), QStringLiteral("ReferenceError: y is not defined"), HistoryCategory::Warning},
        {QStringLiteral("錯誤"), QStringLiteral("2*y+1"), HistoryCategory::Error},
        {QStringLiteral("系統"), QStringLiteral("start : 2024/05/01 08:30:00"), HistoryCategory::System},
        {QString(), QStringLiteral("4.7k*2.2u"), HistoryCategory::Expression},
    };
    QList<HistoryRow> rows;
    rows.reserve(typicalRowCount);
    for (int i = 0; i < typicalRowCount; ++i) {
        HistoryRow row = kinds.at(i % kinds.size());
        row.content.append(QStringLiteral(" + %1").arg(i));
        rows.append(row);
    }
    return rows;
}

void BM_WriteHistory(benchmark::State &state, const char *codePageName)
{
    const CodePage codePage(codePageName);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VorlinHistory.db"));
    const QList<HistoryRow> rows = typicalRows();
    for (auto _ : state)
        HistoryRecordFile::write(path, rows, QStringLiteral("D"), QStringLiteral("12.5"), codePage);
}
BENCHMARK_CAPTURE(BM_WriteHistory, utf8, "UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteHistory, cp950, "CP950")->Unit(benchmark::kMillisecond);

// The save as you go after a line at the list's limit: one row more on top, the
// oldest gone, the whole file replaced (temporary file, fsync, rename).
void BM_SaveAfterOneMoreLine(benchmark::State &state, const char *codePageName)
{
    const CodePage codePage(codePageName);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VorlinHistory.db"));
    QList<HistoryRow> rows = typicalRows();
    int line = 0;
    for (auto _ : state) {
        rows.removeLast();
        rows.prepend({QString(), QStringLiteral("2*x+%1").arg(++line), HistoryCategory::Expression});
        HistoryRecordFile::write(path, rows, QStringLiteral("D"), QString::number(line), codePage);
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK_CAPTURE(BM_SaveAfterOneMoreLine, utf8, "UTF-8")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SaveAfterOneMoreLine, cp950, "CP950")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadHistory(benchmark::State &state, const char *codePageName)
{
    const CodePage codePage(codePageName);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("VorlinHistory.db"));
    HistoryRecordFile::write(path, typicalRows(), QStringLiteral("D"), QStringLiteral("12.5"), codePage);
    for (auto _ : state) {
        const HistoryFileContents contents = HistoryRecordFile::read(path, codePage);
        if (contents.rows.size() != typicalRowCount) {
            state.SkipWithError("the history file did not load whole");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_ReadHistory, utf8, "UTF-8")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadHistory, cp950, "CP950")->Unit(benchmark::kMillisecond);

} // namespace
