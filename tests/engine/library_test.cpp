/*
 * Tests the built-in script library that LibraryLoader installs into a ScriptEngine. The checks
 * cover values in each angle mode, the dms side values of inverse functions, failures, and
 * reloading after user redefinitions, resets and plotter trig swaps. The central check compares a
 * fingerprint of every library name after addcodes_default with one taken from an engine loaded
 * one by one through the same step sequence. The catalogues and declared-name lists come from
 * BuiltinLibrary and a loaded CalculatorEngine.
 */
#include "engine/BuiltinLibrary.h"
#include "engine/CalculatorEngine.h"
#include "LibraryLoadedOneByOne.h"
#include "evaluator/LibraryLoader.h"
#include "evaluator/ScriptEngine.h"
#include "evaluator/ScriptValues.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <variant>

namespace {

double evalNumber(ScriptEngine &engine, const char *expression)
{
    return ValueConversion::toDouble(engine.Eval(QStringLiteral("eval(%1)").arg(QLatin1String(expression))));
}

// What every library name holds, as text, plus a few values that depend on them.
QString fingerprint(ScriptEngine &engine)
{
    // The names are the library's constants, then its functions, then its trigonometric names, the
    // full set a reload must restore.
    QStringList names;
    for (const BuiltinLibrary::Constant &constant : BuiltinLibrary::constants())
        names << QString::fromUtf16(constant.name);
    names << BuiltinLibrary::functionNames() << BuiltinLibrary::trigonometricNames();
    QStringList parts;
    for (const QString &name : names)
        parts << QStringLiteral("(typeof %1==='undefined'?'%1:-':'%1:'+typeof %1+':'+String(%1))").arg(name);
    // All the parts are joined with +'\n'+ into one expression, so a single Eval produces the
    // whole listing.
    QString text = engine.Eval(parts.join(QStringLiteral("+'\\n'+"))).toString();
    // The probes use values that depend on the angle mode and library internals; a failing probe
    // adds its failure description, so failures are compared too.
    for (const char *probe : {"sin(30)", "cos(1)", "atanB(1,1)", "dmsD", "tanh(0.5)", "lcm(4,6)", "pi"}) {
        text += u'\n' + QLatin1String(probe) + u'=';
        try {
            text += engine.Eval(QLatin1String(probe)).toString();
        } catch (const ScriptFailure &failure) {
            text += failure.description();
        }
    }
    return text;
}

} // namespace

struct ModeValue
{
    const char *mode;
    const char *expression;
    double expected;
};

// Lets gtest print a parameter as its mode and expression instead of raw bytes.
void PrintTo(const ModeValue &value, std::ostream *out)
{
    *out << value.mode << ' ' << value.expression;
}

class LibraryValues : public ::testing::TestWithParam<ModeValue>
{
};

TEST_P(LibraryValues, EvaluateAsDefined)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    // Each case loads the library fresh in its own mode before evaluating.
    loader.addcodes_default(QLatin1String(GetParam().mode));
    EXPECT_NEAR(evalNumber(engine, GetParam().expression), GetParam().expected, 1e-9);
}

// Under R, sin(30) takes 30 radians; under G, sin(100) is the sine of a right angle; mod and quot
// round toward zero, so -7 and 2 give -1 and -3.
INSTANTIATE_TEST_SUITE_P(
    Library, LibraryValues,
    ::testing::Values(ModeValue{"D", "sin(30)", 0.5}, ModeValue{"R", "sin(30)", -0.9880316240928618},
                      ModeValue{"G", "sin(100)", 1}, ModeValue{"D", "asin(0.5)", 30},
                      ModeValue{"G", "acos(0)", 100}, ModeValue{"R", "atan(1)", M_PI / 4},
                      ModeValue{"D", "atanB(-1,0)", 180}, ModeValue{"D", "atanC(1,0)", 90},
                      ModeValue{"D", "acot(1)", 45}, ModeValue{"D", "recx(2,60)", 1},
                      ModeValue{"D", "fact(5)", 120}, ModeValue{"D", "fact(0)", 1},
                      ModeValue{"D", "permute(5,2)", 20}, ModeValue{"D", "combine(5,2)", 10},
                      ModeValue{"D", "hcf(12,18)", 6}, ModeValue{"D", "gcd(12,18)", 6},
                      ModeValue{"D", "lcm(4,6)", 12}, ModeValue{"D", "bin(10)", 1010},
                      ModeValue{"D", "dec(1010)", 10}, ModeValue{"D", "dec(10.1)", 2.5},
                      ModeValue{"D", "log(100)", 2}, ModeValue{"D", "log(8,2)", 3},
                      ModeValue{"D", "ln(e)", 1}, ModeValue{"D", "mod(-7,2)", -1},
                      ModeValue{"D", "quot(-7,2)", -3}, ModeValue{"D", "cbrt(27)", 3},
                      ModeValue{"D", "degs(10,30,36)", 10.51}, ModeValue{"D", "acsch(0)", 0},
                      ModeValue{"D", "xor(6,3)", 5}, ModeValue{"D", "not(0)", -1},
                      ModeValue{"D", "c_phi", 1.618033988749895}, ModeValue{"D", "sqrt7*sqrt7", 7}),
    [](const ::testing::TestParamInfo<ModeValue> &info) {
        // Readable case names: the mode letter, then the expression's letters and digits.
        std::string name = info.param.mode;
        // Any character that is not a letter or digit becomes '_'; the appended index keeps the
        // names unique when two cases would otherwise clean up to the same text.
        for (const char *c = info.param.expression; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name + '_' + std::to_string(info.index);
    });

TEST(Library, InverseFunctionsLeaveDegreesMinutesSeconds)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("D"));
    // asin(0.5) in degrees leaves 30 degrees, 0 minutes in dmsD and dmsM.
    evalNumber(engine, "asin(0.5)");
    EXPECT_NEAR(evalNumber(engine, "dmsD"), 30, 1e-9);
    EXPECT_NEAR(evalNumber(engine, "dmsM"), 0, 1e-9);
    // For -10.5 the sign is carried on both parts: -10 degrees and -30 minutes.
    evalNumber(engine, "dms(-10.5)");
    EXPECT_EQ(evalNumber(engine, "dmsD"), -10);
    EXPECT_EQ(evalNumber(engine, "dmsM"), -30);
}

TEST(Library, FactorialOfAFractionFailsCleanly)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("D"));
    EXPECT_THROW(evalNumber(engine, "fact(2.5)"), ScriptFailure);
    // After the failure the engine still works, so fact(3) evaluates normally.
    EXPECT_EQ(evalNumber(engine, "fact(3)"), 6);
}

TEST(Library, WithoutAnAngleModeTheTrigonometricFunctionsAreUndefined)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    // A null mode loads everything except the trigonometric set.
    loader.addcodes_default(QString());
    EXPECT_THROW(evalNumber(engine, "sin(30)"), ScriptFailure);
    EXPECT_EQ(evalNumber(engine, "sqrt(9)"), 3);
}

TEST(Library, ReloadUndoesUserRedefinitionsAndFollowsTheMode)
{
    ScriptEngine engine;
    LibraryLoader loader(engine);
    loader.addcodes_default(QStringLiteral("D"));
    // Three routes to overriding library names: an assignment, a function declaration added as
    // code, and a named function passed through eval.
    evalNumber(engine, "pi=3");
    engine.AddCode(QStringLiteral("function sqrt(x){return -1}"));
    engine.Eval(QStringLiteral("eval(function sin(x){return 42})"));
    // Confirms that the override took effect before the reload is checked.
    EXPECT_EQ(evalNumber(engine, "pi"), 3);

    loader.addcodes_default(QStringLiteral("D"));
    EXPECT_EQ(evalNumber(engine, "pi"), M_PI);
    EXPECT_EQ(evalNumber(engine, "sqrt(9)"), 3);
    EXPECT_NEAR(evalNumber(engine, "sin(30)"), 0.5, 1e-12);

    // installTrigonometricSet swaps only the trigonometric functions; the addcodes_default below
    // brings degrees back.
    loader.installTrigonometricSet(QStringLiteral("R")); // as the plotter does
    EXPECT_NEAR(evalNumber(engine, "sin(30)"), -0.9880316240928618, 1e-12);
    loader.addcodes_default(QStringLiteral("D"));
    EXPECT_NEAR(evalNumber(engine, "sin(30)"), 0.5, 1e-12);

    // Reset clears the engine entirely, and a later load must still install the library.
    engine.Reset();
    loader.addcodes_default(QStringLiteral("G"));
    EXPECT_NEAR(evalNumber(engine, "sin(100)"), 1, 1e-12) << "the library comes back after a reset";
}

TEST(Library, ReloadLeavesTheEngineAsLoadingEverythingAgainDoes)
{
    // Each step is a mode for the next reload, or a user action between reloads.
    struct Reload
    {
        const char *mode;
    };
    struct UserCode
    {
        const char *code;
    };
    struct ResetEngine
    {
    };
    struct PlotterSet
    {
        const char *mode;
    };
    using Step = std::variant<Reload, UserCode, ResetEngine, PlotterSet>;
    const Step steps[] = {
        Reload{""},
        Reload{"D"},
        UserCode{"pi=3; e=2; c_phi=1"},
        UserCode{"sin=function(x){return 42}"},
        UserCode{"function cos(x){return 7}"},
        UserCode{"eval(function hcf(x,y){return 99})"},
        Reload{"D"},
        Reload{"R"},
        UserCode{"atanB=5; tanh=null"},
        Reload{"G"},
        PlotterSet{"R"},
        Reload{""},
        Reload{"G"},
        UserCode{"asin(0.5); var myown=3"},
        ResetEngine{},
        Reload{""},
        UserCode{"sin=1"},
        Reload{""},
        Reload{"R"},
        PlotterSet{"D"},
        Reload{"R"},
    };

    // reference is loaded by loadLibraryOneByOne and never uses LibraryLoader; engine goes through
    // the loader, and their fingerprints must match after every reload.
    ScriptEngine reference;
    ScriptEngine engine;
    LibraryLoader loader(engine);
    int index = 0;
    for (const Step &step : steps) {
        ++index;
        if (const auto *reload = std::get_if<Reload>(&step)) {
            loadLibraryOneByOne(reference, QLatin1String(reload->mode));
            loader.addcodes_default(QLatin1String(reload->mode));
            EXPECT_EQ(fingerprint(engine).toStdString(), fingerprint(reference).toStdString())
                << "after step " << index;
        } else if (const auto *user = std::get_if<UserCode>(&step)) {
            // User code runs on both engines, so the same state must be undone in each.
            for (ScriptEngine *e : {&reference, &engine})
                e->AddCode(QLatin1String(user->code));
        } else if (std::holds_alternative<ResetEngine>(step)) {
            reference.Reset();
            engine.Reset();
        } else if (const auto *plotter = std::get_if<PlotterSet>(&step)) {
            // The reference gets the plotter's set as raw code, and the engine gets it through the
            // loader.
            reference.AddCode(BuiltinLibrary::trigonometricSet(QLatin1String(plotter->mode)));
            loader.installTrigonometricSet(QLatin1String(plotter->mode));
        }
    }
}

TEST(Library, CataloguesAreIndexedFromOne)
{
    // The constants' values come from the evaluator's load.
    CalculatorEngine calculator;
    calculator.setAngleMode(QStringLiteral("D"));
    calculator.loadLibrary();
    LibraryCatalogues &loader = calculator.library();

    // Index 0 is an empty entry, so 41 rows hold commands 1 to 40, 55 rows hold constants 1 to 54
    // and 66 rows hold functions 1 to 65.
    ASSERT_EQ(loader.commandTable().size(), 41);
    ASSERT_EQ(loader.constantCatalogue().size(), 55);
    ASSERT_EQ(loader.functionCatalogue().size(), 66);
    EXPECT_TRUE(loader.commandTable().at(0).name.isEmpty());

    EXPECT_EQ(loader.commandTable().at(1).name, QStringLiteral("lock"));
    EXPECT_EQ(loader.commandTable().at(1).description, QStringLiteral("保持顯示計算區"));
    EXPECT_EQ(loader.commandTable().at(40).name, QStringLiteral("commands"));
    EXPECT_EQ(loader.constantCatalogue().at(1).name, QStringLiteral("sqrt7"));
    EXPECT_EQ(loader.constantCatalogue().at(1).description,
              QStringLiteral("square root of seven (=2.64575131106459)"));
    EXPECT_EQ(loader.constantCatalogue().at(37).description,
              QStringLiteral("de Bruijn-Newman constant (2000) (=-2.7E-09)"));
    EXPECT_EQ(loader.constantCatalogue().at(54).name, QStringLiteral("pi"));
    EXPECT_EQ(loader.functionCatalogue().at(63).name, QStringLiteral("gcd(x,y)"));
    EXPECT_EQ(loader.functionCatalogue().at(65).name, QStringLiteral("dms(d)"));

    // The callback receives each command's index and current text, and its result becomes the new
    // description.
    loader.setCommandDescriptions([](int index, const QString &) { return QStringLiteral("text %1").arg(index); });
    EXPECT_EQ(loader.commandTable().at(38).description, QStringLiteral("text 38"));
}

TEST(Library, DeclaredNamesAreTheTopLevelOnes)
{
    // Only top-level declarations count, in order of appearance; the var gcd inside hcf is not
    // listed, while the later function gcd is.
    EXPECT_EQ(BuiltinLibrary::declaredNames(QStringLiteral("function hcf(x,y){var gcd=1;return gcd;}function gcd(x,y){}")),
              QStringList({QStringLiteral("hcf"), QStringLiteral("gcd")}));
    EXPECT_EQ(BuiltinLibrary::functionNames().size(), 51);
    // An unrecognised angle mode gives an empty set.
    EXPECT_EQ(BuiltinLibrary::trigonometricSet(QStringLiteral("X")), QString());
    EXPECT_FALSE(BuiltinLibrary::trigonometricSet(QStringLiteral("G")).contains(QStringLiteral("180")));
}
