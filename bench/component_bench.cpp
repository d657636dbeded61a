// The component on the (offscreen) desktop: activation and one animation tick.
#include "component/CalculatorForm.h"
#include "common/CodePage.h"
#include "history/HistoryRecordFile.h"
#include "component/VLX_Class.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Creating and activating the component: the script engine with its library,
// the windows, the texts and a history file of 1,000 rows. Deactivation (which
// saves) is not timed.
void BM_Activate(benchmark::State &state)
{
    const QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    const QString history = folder.filePath(QStringLiteral("VorlinHistory.db"));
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
        vlx.setCountMaxHistory(1001);
        vlx.ActivateVLX();
        state.PauseTiming();
        vlx.DeactivateVLX();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Activate)->Unit(benchmark::kMillisecond);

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
