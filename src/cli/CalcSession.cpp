#include "cli/CalcSession.h"

#include "common/ErrorReport.h"

namespace {

// Installs a presenter for its lifetime and puts the previous one back.
struct ScopedPresenter
{
    explicit ScopedPresenter(ErrorReport::Presenter presenter)
        : previous(ErrorReport::setPresenter(std::move(presenter)))
    {
    }
    ~ScopedPresenter() { ErrorReport::setPresenter(previous); }
    ScopedPresenter(const ScopedPresenter &) = delete;
    ScopedPresenter &operator=(const ScopedPresenter &) = delete;

    ErrorReport::Presenter previous;
};

// The description in an ErrorReport text: where and the fixed sentence, CR, the
// description, CR (see ErrorReport::reportText).
QString reportDescription(const QString &text)
{
    const qsizetype start = text.indexOf(u'\r');
    QString description = start < 0 ? text : text.mid(start + 1);
    while (description.endsWith(u'\r'))
        description.chop(1);
    description.replace(u'\r', u' ');
    return description;
}

} // namespace

namespace {

EvaluatorLaunch launchFor(const CalcOptions &options)
{
    EvaluatorLaunch launch;
    launch.memoryLimit = options.memoryLimit;
    return launch;
}

} // namespace

CalcSession::CalcSession(const CalcOptions &options, InterfaceTexts texts)
    : CalcSession(options, [&texts] { return std::move(texts); })
{
}

CalcSession::CalcSession(const CalcOptions &options, const std::function<InterfaceTexts()> &texts)
    : core_(InterfaceTexts(), nullptr, launchFor(options))
    , translateOnly_(options.translateOnly)
    , printRows_(options.printRows)
    , keepsHistory_(!options.historyFile.isEmpty())
{
    core_.setTexts(texts());
    core_.setWindow(&terminal_);
    CalculatorEngine &engine = core_.engine();
    engine.formatter().digittype = options.displayMode;
    engine.formatter().digit = qint16(options.digits);
    engine.setEngineeringAnalysis(options.engineeringSymbols);
    engine.evaluator().setTimeLimit(options.timeLimit);
    if (options.rowLimit)
        core_.settings().data_count_max = *options.rowLimit;
    if (keepsHistory_) {
        core_.settings().data_path = options.historyFile;
        core_.data_load();
    }
    if (options.angleMode)
        core_.settings().degree_mode = *options.angleMode;
    else if (core_.settings().degree_mode.isEmpty())
        core_.settings().degree_mode = QStringLiteral("D");
    // As when the calculator first slides out.
    core_.takeOverAngleMode();
    if (!options.sequenceFile.isEmpty()) {
        core_.settings().ist_path = options.sequenceFile;
        core_.ist_sequence_load();
    }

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
    core_.enter(program ? Qt::ControlModifier : Qt::NoModifier);
    if (!warning_.isEmpty()) {
        const QString label = core_.texts().localized(141, u"警示");
        return {{}, label.isEmpty() ? warning_ : label + QStringLiteral(": ") + warning_};
    }
    return {core_.inputText(), {}};
}

void CalcSession::keepHistory()
{
    if (keepsHistory_)
        core_.saveHistoryNow();
}

CalcSession::Reply CalcSession::finish()
{
    Reply reply;
    if (printRows_) {
        for (const HistoryRow &row : core_.history().rows())
            reply.output += row.category + u'\t' + row.label + u'\t' + row.content + u'\n';
    }
    if (keepsHistory_) {
        // data_save reports its failure through ErrorReport, whose text starts with
        // the procedure's name and a fixed sentence meant for the desktop program's
        // message box. The terminal shows the description alone, as vlx-calc's own
        // message, instead of that report.
        QStringList reports;
        const ScopedPresenter capture([&](const QString &, const QString &text) { reports << text; });
        if (!core_.data_save()) {
            QStringList descriptions;
            for (const QString &text : std::as_const(reports))
                descriptions << reportDescription(text);
            reply.error = descriptions.join(u' ');
            if (reply.error.isEmpty())
                reply.error = QStringLiteral("The history could not be saved to \"%1\".").arg(core_.settings().data_path);
        } else {
            // Not about the save, which succeeded: let the usual presenter show it.
            for (const QString &text : std::as_const(reports))
                capture.previous(ErrorReport::Title.toString(), text);
        }
    }
    return reply;
}
