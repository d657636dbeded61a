/*
 * Wraps a QJSEngine so that every evaluation or call runs under the watchdog, and any Error
 * result, uncaught throw or timeout surfaces as a ScriptFailure. AddCode, Eval and call all go
 * through guarded, which arms the watchdog, runs the work, disarms it and converts failures. Reset
 * swaps in a fresh QJSEngine and bumps the generation, so callers holding values from the old
 * scope can rebuild them. AddObject exposes a QObject to scripts only through a frozen view with
 * getters.
 */
#include "evaluator/ScriptEngine.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

ScriptEngine::ScriptEngine(std::chrono::milliseconds timeLimit)
    : engine_(std::make_unique<QJSEngine>())
    , timeLimit_(timeLimit)
{
}

ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::SetLanguage(const QString &language)
{
    // The comparison ignores case, so "javascript" passes; the method only validates and changes
    // no state.
    static const QStringList accepted{QStringLiteral("JavaScript"), QStringLiteral("JScript"),
                                      QStringLiteral("ECMAScript")};
    if (!accepted.contains(language, Qt::CaseInsensitive))
        throw ScriptFailure(QStringLiteral("The script language \"%1\" is not supported; use JavaScript.")
                                .arg(language));
}

void ScriptEngine::SetAllowUI(bool allow)
{
    allowUI_ = allow;
}

void ScriptEngine::AddObject(const QString &name, QObject *object)
{
    // Scripts get a frozen object with getters for the class's own properties only:
    // the QObject's slots (deleteLater among them) and setters stay out of reach.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    const QMetaObject *meta = object->metaObject();
    QStringList getters;
    // Starting at propertyOffset skips QObject's own properties, so a MyVlxFacade gets getters for
    // angleMode, displayMode, digits and softwareTitle only.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        getters << QStringLiteral("get %1(){return o.%1}").arg(QString::fromLatin1(meta->property(i).name()));
    const QJSValue makeView =
        engine_->evaluate(QStringLiteral("(function(o){return Object.freeze({%1});})").arg(getters.join(u',')));
    engine_->globalObject().setProperty(name, makeView.call({engine_->newQObject(object)}));
}

void ScriptEngine::AddCode(const QString &code)
{
    // The value is dropped; only a failure matters here.
    guarded([&](QStringList *trace) { return engine_->evaluate(code, QString(), 1, trace); });
}

QJSValue ScriptEngine::Eval(const QString &expression)
{
    QJSValue value =
        guarded([&](QStringList *trace) { return engine_->evaluate(expression, QString(), 1, trace); });

    // A named function expression handed to eval() defines its name globally, as a
    // declaration would: users define functions by typing them into the input line.
    static const QRegularExpression namedFunction(
        QStringLiteral(R"(^\s*eval\s*\(\s*function\s+([A-Za-z_$][A-Za-z0-9_$]*)\s*\()"));
    // A callable result whose name equals the captured name, as in "eval(function f(x){...})", is
    // stored as the global f.
    if (value.isCallable()) {
        const QRegularExpressionMatch match = namedFunction.match(expression);
        if (match.hasMatch() && value.property(QStringLiteral("name")).toString() == match.captured(1))
            engine_->globalObject().setProperty(match.captured(1), value);
    }
    return value;
}

void ScriptEngine::Reset()
{
    // Objects added with AddObject live in the old global scope and must be added again.
    engine_ = std::make_unique<QJSEngine>();
    ++generation_;
}

QJSValue ScriptEngine::call(const QJSValue &function, const QJSValueList &arguments)
{
    // QJSValue::call produces no trace, so only the timeout and isError checks apply to these
    // calls.
    return guarded([&](QStringList *) { return function.call(arguments); });
}

template<typename Run>
QJSValue ScriptEngine::guarded(Run &&run)
{
    QStringList trace;
    // The limit is read on each call, so setTimeLimit takes effect from the next call.
    watchdog_.arm(engine_.get(), timeLimit_);
    QJSValue value = run(&trace);
    // This check runs first, so a call the watchdog stopped reports the time limit rather than the
    // engine's own error value.
    if (watchdog_.disarm())
        failInterrupted();
    if (value.isError())
        throw ScriptFailure(value.toString());
    if (!trace.isEmpty()) // something other than an Error object was thrown and not caught
        throw ScriptFailure(QStringLiteral("Uncaught exception: %1").arg(value.toString()));
    return value;
}

void ScriptEngine::failInterrupted()
{
    // Without clearing the flag, the next evaluation would stop at once.
    engine_->setInterrupted(false);
    // With a limit of 5000 ms, the message reads "script stopped after 5 s".
    const double seconds = std::chrono::duration<double>(timeLimit_).count();
    throw ScriptFailure(QStringLiteral("script stopped after %1 s").arg(seconds));
}
