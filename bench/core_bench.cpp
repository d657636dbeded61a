// One Enter in the calculator core, from the key to the history rows.
#include "core/CalculatorCore.h"


#include <benchmark/benchmark.h>

namespace {

// A line typed and entered: library reload, translation, one evaluation, the
// rows, ans, and the trim of the history list.
void BM_EnterOneLine(benchmark::State &state)
{
    CalculatorCore core{InterfaceTexts()};
    core.settings().degree_mode = QStringLiteral("D");
    core.takeOverAngleMode();
    core.settings().data_count_max = 1000;
    core.setInput(QStringLiteral("x=3"));
    core.enter();
    const QString line = QStringLiteral("2x+sin(30)");
    for (auto _ : state) {
        core.setInput(line);
        core.enter();
        benchmark::DoNotOptimize(core.inputText());
    }
}
BENCHMARK(BM_EnterOneLine)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
