#include "CalculatorEngine.h"

#include "InputTranslation.h"
#include "ValueConversion.h"

CalculatorEngine::CalculatorEngine()
    : library_(engine_)
{
    engine_.SetLanguage(QStringLiteral("JavaScript"));
    engine_.SetAllowUI(true);
    facade_.setSoftwareTitle(QStringLiteral("Vorlinex %1.%2").arg(VLX_VERSION_MAJOR).arg(VLX_VERSION_MINOR));
    engine_.AddObject(QStringLiteral("myvlx"), &facade_);
}

void CalculatorEngine::setAngleMode(const QString &mode)
{
    angleMode_ = mode;
    facade_.setAngleMode(mode);
}

QString CalculatorEngine::translate(const QString &line) const
{
    return VLXJavaFixModule::fix_input(line, engineeringAnalysis_);
}

bool CalculatorEngine::isDefinition(const QString &line)
{
    return line.contains(u'=')
        || (line.contains(QStringLiteral("function")) && line.contains(u'{') && line.contains(u'}'));
}

void CalculatorEngine::loadLibrary()
{
    facade_.setDisplayMode(formatter_.digittype);
    facade_.setDigits(formatter_.digit);
    library_.addcodes_default(angleMode_);
}

QJSValue CalculatorEngine::evaluate(const QString &translated)
{
    return engine_.Eval(QStringLiteral("eval(") + translated + u')');
}

double CalculatorEngine::toDouble(const QJSValue &value)
{
    return ValueConversion::toDouble(value);
}

void CalculatorEngine::storeAnswer(const QJSValue &value)
{
    engine_.AddCode(QStringLiteral("var ans=") + ValueConversion::answerText(value));
}
