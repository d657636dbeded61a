// The settings store as the program's 100 ms timer reads it: two values per
// tick, from stores of a typical and of the largest accepted size.
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A store of about `bytes` in its own XDG_CONFIG_HOME for the benchmark's length.
class StoreOfSize
{
public:
    explicit StoreOfSize(qint64 bytes)
    {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QDir().mkpath(dir_.path() + QStringLiteral("/brindlework"));
        QFile file(dir_.path() + QStringLiteral("/brindlework/registry.conf"));
        file.open(QIODevice::WriteOnly);
        file.write("[brindlework]\nVLXi_minimized=int:0\nVLXi_shutdown=int:0\n");
        for (int i = 0; file.size() < bytes - 64; ++i)
            file.write(QStringLiteral("[brindlework\\other]\nvalue%1=text:some setting or other\n").arg(i).toUtf8());
    }

private:
    QTemporaryDir dir_;
};

const QString Key = QStringLiteral("brindlework");

void BM_TimerTickReadingTheStore(benchmark::State &state)
{
    const StoreOfSize store(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(basRegistry::ReadValue(Key, QStringLiteral("VLXi_minimized")));
        benchmark::DoNotOptimize(basRegistry::ReadValue(Key, QStringLiteral("VLXi_shutdown")));
    }
}
BENCHMARK(BM_TimerTickReadingTheStore)->Arg(10 << 10)->Arg(basRegistry::MaxStoreBytes - 1024)->Unit(benchmark::kMicrosecond);

void BM_TimerTickPollingTheStore(benchmark::State &state)
{
    const StoreOfSize store(state.range(0));
    basRegistry::PolledStore polled;
    for (auto _ : state) {
        benchmark::DoNotOptimize(polled.ReadValue(Key, QStringLiteral("VLXi_minimized")));
        benchmark::DoNotOptimize(polled.ReadValue(Key, QStringLiteral("VLXi_shutdown")));
    }
}
BENCHMARK(BM_TimerTickPollingTheStore)->Arg(10 << 10)->Arg(basRegistry::MaxStoreBytes - 1024)->Unit(benchmark::kMicrosecond);

} // namespace
