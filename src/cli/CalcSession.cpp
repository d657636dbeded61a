#include "CalcSession.h"

CalcSession::CalcSession(const CalcOptions &options, InterfaceTexts texts)
    : core_(std::move(texts))
    , translateOnly_(options.translateOnly)
    , printRows_(options.printRows)
    , keepsHistory_(!options.historyFile.isEmpty())
{
    core_.setWindow(&terminal_);
    CalculatorEngine &engine = core_.engine();
    engine.formatter().digittype = options.displayMode;
    engine.formatter().digit = qint16(options.digits);
    engine.setEngineeringAnalysis(options.engineeringSymbols);
    engine.engine().setTimeLimit(options.timeLimit);
    if (options.rowLimit)
        core_.settings.data_count_max = *options.rowLimit;
    if (keepsHistory_) {
        core_.data_path = options.historyFile;
        core_.data_load();
    }
    if (options.angleMode)
        core_.degree_mode = *options.angleMode;
    else if (core_.degree_mode.isEmpty())
        core_.degree_mode = QStringLiteral("D");
    // As when the calculator first slides out.
    core_.takeOverAngleMode();

    QObject::connect(&core_, &CalculatorCore::warned, &core_, [this](const QString &text) { warning_ = text; });
}

CalcSession::Reply CalcSession::handle(const QString &line, bool program)
{
    if (translateOnly_) {
        QString cleaned = line;
        cleaned.removeIf([](QChar c) { return c.unicode() < 32; });
        return {core_.engine().translate(cleaned), {}};
    }

    warning_.clear();
    core_.setInput(line);
    core_.keyDown(CalculatorCore::KeyEnter, program ? CalculatorCore::ControlModifier : 0);
    if (!warning_.isEmpty()) {
        const QString label = core_.texts().localized(141, u"警示");
        return {{}, label.isEmpty() ? warning_ : label + QStringLiteral(": ") + warning_};
    }
    return {core_.inputText(), {}};
}

QString CalcSession::finish()
{
    QString rows;
    if (printRows_) {
        for (const HistoryRow &row : core_.history().rows())
            rows += row.category + u'\t' + row.label + u'\t' + row.content + u'\n';
    }
    if (keepsHistory_)
        core_.data_save();
    return rows;
}
