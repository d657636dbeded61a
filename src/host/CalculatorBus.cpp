/*
 * Forwards session-bus calls to the calculator component by name: each slot first checks the
 * component's State property, then sets its properties or invokes its methods through Qt's
 * meta-object system, so nothing here depends on the component's C++ type. No call can arrive
 * before publish() succeeds. Errors go back as D-Bus error replies only when the call came over
 * the bus.
 */
#include "host/CalculatorBus.h"

#include <QDBusConnectionInterface>
#include <QVariantMap>

CalculatorBus::CalculatorBus(QObject &component, QObject *parent)
    : QObject(parent)
    , component_(component)
{
}

// `failure` is written on every false return without a null check, so callers must pass one.
bool CalculatorBus::publish(QDBusConnection bus, QString *failure)
{
    if (!bus.isConnected()) {
        *failure = QStringLiteral("no session bus (%1)").arg(bus.lastError().message());
        return false;
    }
    if (!bus.registerObject(QLatin1String(Path), this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) {
        *failure = QStringLiteral("the object %1 is taken").arg(QLatin1String(Path));
        return false;
    }
    // The object is exported before the name is taken. When the name cannot be had, the object is
    // withdrawn again so the connection is left as it was.
    if (!bus.registerService(QLatin1String(Service))) {
        bus.unregisterObject(QLatin1String(Path));
        *failure = QStringLiteral("the name %1 is held by another program (%2)")
                       .arg(QLatin1String(Service), bus.lastError().message());
        return false;
    }
    return true;
}

double CalculatorBus::lastResult() const
{
    double value = 0;
    // If the invocation fails, `value` stays 0.
    QMetaObject::invokeMethod(&component_, "LastResult", Q_RETURN_ARG(double, value));
    return value;
}

bool CalculatorBus::refusedWhileInactive()
{
    if (component_.property("State").toBool())
        return false;
    // A direct C++ caller gets no error reply, only the refusal.
    if (calledFromDBus())
        sendErrorReply(QLatin1String(InactiveError),
                       QStringLiteral("The calculator is not active; it takes calls again once VLX has activated it."));
    return true;
}

void CalculatorBus::DataInput(double value, bool enter, bool shift)
{
    if (refusedWhileInactive())
        return;
    component_.setProperty("DataInput", value);
    // A calculator set to go on with a handed value has pressed Enter already.
    if (enter && !component_.property("AutoOutputAfterInput").toBool())
        QMetaObject::invokeMethod(&component_, "EnterInput", Q_ARG(bool, shift));
}

void CalculatorBus::Show()
{
    if (refusedWhileInactive())
        return;
    component_.setProperty("Visible", true);
    QMetaObject::invokeMethod(&component_, "SharpOutNow");
}

QString CalculatorBus::Evaluate(const QString &line)
{
    if (refusedWhileInactive())
        return {};
    QVariantMap reply;
    // The component answers with a map: "failure" holds a warning and is empty on success, and
    // "text" holds what the input line shows. A direct caller gets the text either way.
    QMetaObject::invokeMethod(&component_, "EvaluateLine", Q_RETURN_ARG(QVariantMap, reply), Q_ARG(QString, line));
    const QString failure = reply.value(QStringLiteral("failure")).toString();
    if (!failure.isEmpty() && calledFromDBus())
        sendErrorReply(QLatin1String(FailedError), failure);
    return reply.value(QStringLiteral("text")).toString();
}
