// Speed of the expression engine: the library reload before each Enter, the
// translation, the formatter, a whole line, and the samples of a plot.
#include "engine/BuiltinLibrary.h"
#include "engine/EvaluatorClient.h"
#include "evaluator/FunctionSampler.h"
#include "engine/InputTranslation.h"
#include "LibraryLoadedOneByOne.h"
#include "evaluator/LibraryLoader.h"
#include "engine/ResultFormatter.h"
#include "evaluator/ScriptEngine.h"
#include "engine/ValueConversion.h"


#include <benchmark/benchmark.h>

#include <csignal>
#include <random>
#include <sys/wait.h>

namespace {

void BM_LibraryReload(benchmark::State &state)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("D"));
    for (auto _ : state)
        loader.addcodes_default(QStringLiteral("D"));
}
BENCHMARK(BM_LibraryReload)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same reload when the user has replaced a constant, a function and the
// trigonometric set since the last one.
void BM_LibraryReloadAfterRedefinitions(benchmark::State &state)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("D"));
    loader.installTrigonometricSet(QStringLiteral("R"));
    for (auto _ : state) {
        state.PauseTiming();
        engine.AddCode(QStringLiteral("pi=3; sqrt=1"));
        loader.installTrigonometricSet(QStringLiteral("R"));
        state.ResumeTiming();
        loader.addcodes_default(QStringLiteral("D"));
    }
}
BENCHMARK(BM_LibraryReloadAfterRedefinitions)->Unit(benchmark::kMicrosecond);

// For comparison: every definition added again, one engine call each.
void BM_LibraryLoadOneByOne(benchmark::State &state)
{
    ScriptEngine engine;
    for (auto _ : state)
        loadLibraryOneByOne(engine, QStringLiteral("D"));
}
BENCHMARK(BM_LibraryLoadOneByOne)->Unit(benchmark::kMillisecond);

void BM_FixInputTypical(benchmark::State &state)
{
    const QStringList lines{QStringLiteral("2x+sin(30)"), QStringLiteral("2x+3(x+1)-4!"),
                            QStringLiteral("4.7k*2.2u"), QStringLiteral("max(1,2)^2+(1+2)(3+4)"),
                            QStringLiteral("200*15%"), QStringLiteral("1,000,000/7")};
    for (auto _ : state) {
        for (const QString &line : lines)
            benchmark::DoNotOptimize(VLXJavaFixModule::fix_input(line, true));
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_FixInputTypical)->Unit(benchmark::kMicrosecond);

QString randomLine(const QString &alphabet, int length)
{
    std::mt19937 random(20261212);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString line;
    for (int i = 0; i < length; ++i)
        line += alphabet.at(pick(random));
    return line;
}

// 10,000 random printable characters.
void BM_FixInputRandomPrintable(benchmark::State &state)
{
    QString printable;
    for (char16_t c = 32; c < 127; ++c)
        printable += QChar(c);
    printable += QString::fromUtf16(u"×÷");
    const QString line = randomLine(printable, 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(VLXJavaFixModule::fix_input(line, true));
}
BENCHMARK(BM_FixInputRandomPrintable)->Unit(benchmark::kMillisecond);

// 10,000 random characters of calculator notation, which every stage acts on.
void BM_FixInputRandomNotation(benchmark::State &state)
{
    const QString line = randomLine(QStringLiteral("0123456789+-*/^()!%,.kmMEux "), 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(VLXJavaFixModule::fix_input(line, true));
}
BENCHMARK(BM_FixInputRandomNotation)->Unit(benchmark::kMillisecond);

// 100,000 random characters of powers with typed hidden parentheses (no real ones,
// which would rarely balance): stops at every marker depth around every caret.
void BM_FixInputRandomTypedMarkers(benchmark::State &state)
{
    const QString line = randomLine(QStringLiteral("2^^@@$$+-="), 100000);
    for (auto _ : state)
        benchmark::DoNotOptimize(VLXJavaFixModule::fix_input(line, true));
}
BENCHMARK(BM_FixInputRandomTypedMarkers)->Unit(benchmark::kMillisecond);

// Long pasted lines in the patterns that cost the most per character: the stages
// once rebuilt the whole line per mark or group, and a 32,767-character 1k+1k+…
// took 13.5 s. Each line is the whole chain (engineering symbols on) on `prefix`
// repeated k times, then `middle`, then `suffix` repeated k times, with the greatest
// k that keeps the line within the length argument.
struct LongLinePattern
{
    const char16_t *prefix;
    const char16_t *middle;
    const char16_t *suffix;
};

QString longLine(const LongLinePattern &pattern, qsizetype length)
{
    const QString prefix = QString::fromUtf16(pattern.prefix);
    const QString middle = QString::fromUtf16(pattern.middle);
    const QString suffix = QString::fromUtf16(pattern.suffix);
    const qsizetype k = (length - middle.size()) / (prefix.size() + suffix.size());
    return prefix.repeated(k) + middle + suffix.repeated(k);
}

void BM_TranslateLongLine(benchmark::State &state, LongLinePattern pattern)
{
    const QString line = longLine(pattern, state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(VLXJavaFixModule::fix_input(line, true));
    state.counters["chars"] = double(line.size());
    state.SetBytesProcessed(state.iterations() * line.size());
}

#define VLX_LONG_LINE(name, prefix, middle, suffix)                                     \
    BENCHMARK_CAPTURE(BM_TranslateLongLine, name, LongLinePattern{prefix, middle, suffix}) \
        ->Arg(32767)                                                                    \
        ->Arg(100000)                                                                   \
        ->Unit(benchmark::kMillisecond)

// Powers.
VLX_LONG_LINE(power_chain, u"2^", u"2", u"");
VLX_LONG_LINE(power_nested, u"(2^", u"2", u")");
VLX_LONG_LINE(power_sum, u"x^2+", u"x^2", u"");
// Postfix marks.
VLX_LONG_LINE(percent_run, u"", u"5", u"%");
VLX_LONG_LINE(factorial_run, u"", u"5", u"!");
VLX_LONG_LINE(factorial_sum, u"1!+", u"1!", u"");
VLX_LONG_LINE(group_factorials, u"(1)!", u"", u"");
// Engineering suffixes.
VLX_LONG_LINE(suffix_sum, u"1k+", u"1k", u"");
VLX_LONG_LINE(suffix_product, u"4.7k*2.2u*", u"1", u"");
// Every symbol: the stage goes through the line once per symbol.
VLX_LONG_LINE(suffix_all_symbols, u"1Y+1Z+1E+1P+1T+1G+1M+1k+1m+1u+1n+1p+1f+1a+1z+1y+", u"1", u"");
// Parentheses.
VLX_LONG_LINE(paren_nested, u"3(", u"3", u")");
VLX_LONG_LINE(paren_run, u"(1)", u"", u"");
VLX_LONG_LINE(paren_flips, u")(", u"", u"");
// Commas, digit-letter, leading zeros.
VLX_LONG_LINE(thousands, u"", u"1", u",000");
VLX_LONG_LINE(call_commas, u"max(1,2),", u"1", u"");
VLX_LONG_LINE(digit_letter, u"2x", u"2", u"");
VLX_LONG_LINE(leading_zeros, u"007+", u"007", u"");
// Hidden parentheses typed by the user in a line of powers. A walk along the line
// would be long wherever the typed markers put each "^" inside the previous exponent
// or base, or keep the power stops off the caret's marker depth.
VLX_LONG_LINE(typed_markers, u"@", u"", u"2^");
VLX_LONG_LINE(typed_open_exponents, u"3^@+", u"3", u"");
VLX_LONG_LINE(typed_close_exponents, u"3^$+", u"3", u"");
VLX_LONG_LINE(typed_open_before_bases, u"@3^", u"3", u"");
VLX_LONG_LINE(typed_balanced_exponents, u"3^@", u"3", u"$");
VLX_LONG_LINE(typed_close_run, u"$", u"", u"2^");
VLX_LONG_LINE(typed_close_before_bases, u"$3^", u"3", u"");
VLX_LONG_LINE(typed_in_groups, u"(3^@+", u"3", u")");
VLX_LONG_LINE(typed_around_groups, u"3^@(", u"3", u")+");
VLX_LONG_LINE(typed_alternating, u"3^@+3^$$+3^@", u"3", u"");
VLX_LONG_LINE(typed_off_depth_stops, u"3^@+$$+@", u"3", u"");

void BM_Formatcontrol(benchmark::State &state)
{
    ResultFormatter formatter;
    const QString modes[] = {QStringLiteral("normal"), QStringLiteral("fixed"), QStringLiteral("science"),
                             QStringLiteral("engineering")};
    const double values[] = {2.5, 1.0 / 3, 12345.678, 4.7e-6, -9.81, 6.02214076e23};
    for (auto _ : state) {
        for (const QString &mode : modes) {
            formatter.digittype = mode;
            for (const double value : values)
                benchmark::DoNotOptimize(formatter.formatcontrol(value));
        }
    }
    state.SetItemsProcessed(state.iterations() * 24);
}
BENCHMARK(BM_Formatcontrol)->Unit(benchmark::kMicrosecond);

constexpr int plotSamples = 32769;
const QString plottedFunction = QStringLiteral("function VLXfunctionFx(x){return 2*x+sin(x)-pow(x,2)/10}");

// The plotted function evaluated as script text, one engine call per point.
void BM_PlotSamplesAsText(benchmark::State &state)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("R"));
    engine.AddCode(plottedFunction);
    for (auto _ : state) {
        for (int i = 0; i < plotSamples; ++i) {
            const QString x = ValueConversion::plainText(-10 + i * (20.0 / plotSamples));
            benchmark::DoNotOptimize(engine.Eval(QStringLiteral("eval(VLXfunctionFx(") + x + QStringLiteral("))")));
        }
    }
}
BENCHMARK(BM_PlotSamplesAsText)->Unit(benchmark::kMillisecond);

// The compiled function called directly for every point, in one call into the engine.
void BM_PlotSamplesDirect(benchmark::State &state)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("R"));
    engine.AddCode(plottedFunction);
    FunctionSampler sampler(engine);
    const QJSValue function = engine.Eval(QStringLiteral("VLXfunctionFx"));
    for (auto _ : state)
        benchmark::DoNotOptimize(sampler.sample(function, -10, 20.0 / plotSamples, plotSamples));
}
BENCHMARK(BM_PlotSamplesDirect)->Unit(benchmark::kMillisecond);

// The evaluator process: the same work through the request interface.
const EvaluatorProtocol::LibraryState radians{QStringLiteral("R"), QStringLiteral("normal"), 2, QStringLiteral("t")};

// One request and its reply: the cost the process boundary adds to each call.
void BM_EvaluatorRoundTrip(benchmark::State &state)
{
    EvaluatorClient client;
    client.loadLibrary(radians);
    for (auto _ : state)
        benchmark::DoNotOptimize(client.evaluate(QStringLiteral("2*3+sin(30)"), true));
}
BENCHMARK(BM_EvaluatorRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A plot's pass (1301 samples) or an integral (32769) as one request.
void BM_EvaluatorSampleRequest(benchmark::State &state)
{
    EvaluatorClient client;
    client.loadLibrary(radians);
    client.addCode(plottedFunction);
    const int count = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(client.sample(QStringLiteral("VLXfunctionFx"), -10, 20.0 / count, count));
}
BENCHMARK(BM_EvaluatorSampleRequest)->Arg(1301)->Arg(32769)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From an evaluator that has ended to the answer of the next request: noticing,
// starting a fresh one, its library and ans, and the request itself.
void BM_EvaluatorRestart(benchmark::State &state)
{
    EvaluatorClient client;
    client.loadLibrary(radians);
    client.evaluate(QStringLiteral("6*7"), true);
    for (auto _ : state) {
        state.PauseTiming();
        const pid_t pid = client.processId();
        ::kill(pid, SIGKILL);
        siginfo_t info{};
        ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
        state.ResumeTiming();
        benchmark::DoNotOptimize(client.evaluate(QStringLiteral("ans+sin(1)"), false));
    }
}
BENCHMARK(BM_EvaluatorRestart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
