#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

// The calculator on the session bus, for other programs to drive as a host
// drives the component: service org.brindlework.VLX, object /Calculator.
// Every call is refused with org.brindlework.VLX.Error.Inactive while the
// calculator is not active.
class CalculatorBus final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.brindlework.VLX.Calculator")
    Q_PROPERTY(double LastResult READ lastResult)

public:
    static constexpr const char *Service = "org.brindlework.VLX";
    static constexpr const char *Path = "/Calculator";
    static constexpr const char *Interface = "org.brindlework.VLX.Calculator";
    static constexpr const char *InactiveError = "org.brindlework.VLX.Error.Inactive";
    static constexpr const char *FailedError = "org.brindlework.VLX.Error.Failed";

    // `component`: the VLX_Class object, reached through its properties and
    // invokable methods.
    explicit CalculatorBus(QObject &component, QObject *parent = nullptr);

    // Takes the service name and exports this object; false, with the reason,
    // when there is no session bus or another program holds the name.
    bool publish(QDBusConnection bus, QString *failure);

    double lastResult() const;

public slots:
    // A value handed to the calculator; with `enter`, Enter pressed on it (with
    // `shift`, Shift+Enter: plotted).
    void DataInput(double value, bool enter, bool shift);
    // The calculator slides out.
    void Show();
    // `line` entered as if typed: what the input line then shows. A line that
    // fails is an org.brindlework.VLX.Error.Failed with the calculator's warning.
    QString Evaluate(const QString &line);

private:
    bool refusedWhileInactive();

    QObject &component_;
};
