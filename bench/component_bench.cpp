// The component on the (offscreen) desktop: activation (also with a start-up
// table of 200 entries), one animation tick, the table's editor opening, and a
// host's late-bound property access.
#include "component/CalculatorForm.h"
#include "common/CodePage.h"
#include "component/IstForm.h"
#include "history/HistoryRecordFile.h"
#include "history/SequenceFile.h"
#include "component/VLX_Class.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A start-up table of `count` active definitions, each a constant and a function.
void writeTable(const QString &path, int count)
{
    QList<SequenceEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.append({true, QString::number(i + 1),
                        QStringLiteral("var c%1=%1*2; function f%1(x){return x*%1+sin(x)}").arg(i)});
    SequenceFile::write(path, entries, 1500, 1500, CodePage(QByteArrayView("UTF-8")));
}

// Creating and activating the component: the script engine with its library,
// the windows, the texts, a history file of 1,000 rows and a start-up table of
// state.range(0) active entries. Deactivation (which saves) is not timed.
void BM_Activate(benchmark::State &state)
{
    const QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    const QString history = folder.filePath(QStringLiteral("VorlinHistory.db"));
    const QString table = folder.filePath(QStringLiteral("VorlinISTable.db"));
    writeTable(table, int(state.range(0)));
    QList<HistoryRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.append({i % 3 ? QString() : QStringLiteral("定義"), QStringLiteral("x%1=%1*2+sin(%1)").arg(i),
                     i % 3 ? QStringLiteral("expression") : QStringLiteral("define")});
    const CodePage utf8(QByteArrayView("UTF-8"));
    for (auto _ : state) {
        state.PauseTiming();
        HistoryRecordFile::write(history, rows, QStringLiteral("D"), QStringLiteral("1"), utf8);
        state.ResumeTiming();
        // The object with its script engine, then the activation itself.
        VLX_Class vlx;
        vlx.setLinkAccess(VLX_Class::defaultOtherHostAccess());
        vlx.setFilePathHistory(history);
        vlx.setFilePathIST(table);
        vlx.setCountMaxHistory(1201);
        vlx.ActivateVLX();
        state.PauseTiming();
        vlx.DeactivateVLX();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Activate)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

// Opening the start-up table's editor on 200 entries for the first time: the
// window made, the file read, the list filled, the window shown. Activation and
// closing (which saves) are not timed.
void BM_OpenTable(benchmark::State &state)
{
    const QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    const QString table = folder.filePath(QStringLiteral("VorlinISTable.db"));
    const QString none = folder.filePath(QStringLiteral("none.db"));
    writeTable(table, 200);
    VLX_Class vlx;
    vlx.setLinkAccess(VLX_Class::defaultOtherHostAccess());
    vlx.setFilePathHistory(folder.filePath(QStringLiteral("VorlinHistory.db")));
    for (auto _ : state) {
        state.PauseTiming();
        vlx.setFilePathIST(none); // activation without running the table
        vlx.ActivateVLX();
        vlx.setFilePathIST(table);
        state.ResumeTiming();
        vlx.OpenIST(false);
        QCoreApplication::processEvents();
        state.PauseTiming();
        vlx.DeactivateVLX();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMillisecond);

// One tick of the slide animation while the calculator is out: size, both
// windows moved, the pointer read.
void BM_SlideTick(benchmark::State &state)
{
    const QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    VLX_Class vlx;
    vlx.setLinkAccess(VLX_Class::defaultOtherHostAccess());
    vlx.setFilePathHistory(folder.filePath(QStringLiteral("VorlinHistory.db")));
    vlx.ActivateVLX();
    vlx.setVisible(true);
    CalculatorForm &form = *vlx.frm_cal();
    form.slidingOut = true;
    for (auto _ : state)
        form.timerSharpOutTick();
    vlx.DeactivateVLX();
}
BENCHMARK(BM_SlideTick)->Unit(benchmark::kMicrosecond);

// Late-bound property access as a host does it, through the meta-object by
// name: the docking timer's five reads of an active calculator, and a write and
// read-back of plain settings (a size, a colour, a path, a switch).
void BM_PropertiesLateBound(benchmark::State &state)
{
    const QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    VLX_Class vlx;
    vlx.setLinkAccess(VLX_Class::defaultOtherHostAccess());
    vlx.setFilePathHistory(folder.filePath(QStringLiteral("VorlinHistory.db")));
    vlx.ActivateVLX();
    QObject &host = vlx;
    const QVariant path = folder.filePath(QStringLiteral("other.db"));
    for (auto _ : state) {
        for (const char *name : {"Width", "Height", "Left", "Top", "DraggingNow"})
            benchmark::DoNotOptimize(host.property(name));
        host.setProperty("WidthMax", 3600.0f);
        host.setProperty("FontColorDisplay", 255.0f);
        host.setProperty("FilePathIST", path);
        host.setProperty("SoundEffects", false);
        for (const char *name : {"WidthMax", "FontColorDisplay", "FilePathIST", "SoundEffects"})
            benchmark::DoNotOptimize(host.property(name));
    }
    vlx.DeactivateVLX();
}
BENCHMARK(BM_PropertiesLateBound)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
