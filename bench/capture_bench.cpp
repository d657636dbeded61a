// Text capture: one idle tick of the 100 ms gesture timer on the desktop's
// state, and the work after the 100 ms delay of a capture (the selection read,
// calculated and shown). Run it on an X display (QT_QPA_PLATFORM=xcb) to tick
// against the X11 desktop; elsewhere the tick reads a desktop without X11.
#include "core/CalculatorCore.h"
#include "core/CaptureGesture.h"
#include "platform/CaptureDesktop.h"

#include <QClipboard>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_CaptureIdleTick(benchmark::State &state)
{
    const std::unique_ptr<CaptureDesktop> desktop = makeX11CaptureDesktop();
    state.SetLabel(desktop->available() ? "X11 desktop" : "no X11 display: the tick's logic only");
    CaptureGesture::State gesture;
    for (auto _ : state) {
        if (!desktop->available())
            continue;
        benchmark::DoNotOptimize(
            CaptureGesture::tick(gesture, {desktop->scrollLockOn(), desktop->middleDown()}));
    }
}
BENCHMARK(BM_CaptureIdleTick)->Unit(benchmark::kMicrosecond);

// After the delay: the selection (this program's own here, so no other
// program's answer is timed), translated, evaluated, shown with its note row.
void BM_CaptureAfterTheDelay(benchmark::State &state)
{
    const std::unique_ptr<CaptureDesktop> desktop = makeX11CaptureDesktop();
    QGuiApplication::clipboard()->setText(QStringLiteral("2x+1"), QClipboard::Selection);
    CalculatorCore core;
    core.setInput(QStringLiteral("x=3"));
    core.enter();
    for (auto _ : state) {
        const QString selection = desktop->available() ? desktop->selection() : QStringLiteral("2x+1");
        benchmark::DoNotOptimize(core.captureText(selection));
    }
}
BENCHMARK(BM_CaptureAfterTheDelay)->Unit(benchmark::kMicrosecond);

} // namespace
