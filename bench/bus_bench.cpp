// One Evaluate call to the running VLX program over the session bus, from
// call to answer. Run it on a bus of its own:
//   dbus-run-session -- build/bench/bus_bench
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// Starts VLX as a child process with its config, data and runtime folders inside a temporary
// directory, waits for it to answer, then times one synchronous Evaluate per iteration. The
// process is terminated after the loop.
void BM_EvaluateRoundTrip(benchmark::State &state)
{
    // VLX with folders of its own, on the offscreen platform.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config/brindlework"));
    QDir(home.path()).mkpath(QStringLiteral("run"));
    // The runtime folder is made owner-only, as the XDG base directory specification requires of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The settings store is written before the start so VLX finds it when it launches. If the file
    // cannot be opened, it is not written.
    QFile registry(home.filePath(QStringLiteral("config/brindlework/registry.conf")));
    if (registry.open(QIODevice::WriteOnly))
        registry.write("[brindlework]\nVLX_everused=int:1\n");
    registry.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    QProcess vlx;
    vlx.setProcessEnvironment(environment);
    vlx.setStandardOutputFile(QProcess::nullDevice());
    // Its error output goes to vlx.log, which the timed loop prints from when a call fails.
    vlx.setStandardErrorFile(home.filePath(QStringLiteral("vlx.log")));
    vlx.start(QStringLiteral(VLX_PROGRAM), {});

    QDBusInterface calculator(QStringLiteral("org.brindlework.VLX"), QStringLiteral("/Calculator"),
                              QStringLiteral("org.brindlework.VLX.Calculator"), QDBusConnection::sessionBus());
    // Started, activated and on the bus: its first answer.
    for (int i = 0; i < 300; ++i) {
        if (QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.brindlework.VLX"))
            && QDBusReply<QString>(calculator.call(QStringLiteral("Evaluate"), QStringLiteral("1"))).isValid())
            break;
        QThread::msleep(100);
    }
    for (auto _ : state) {
        const QDBusReply<QString> reply = calculator.call(QStringLiteral("Evaluate"), QStringLiteral("2*3+sin(30)"));
        if (!reply.isValid()) {
            QFile log(home.filePath(QStringLiteral("vlx.log")));
            if (log.open(QIODevice::ReadOnly))
                fprintf(stderr, "%s\n", log.readAll().right(600).constData());
            state.SkipWithError("no answer: is this under dbus-run-session?");
            break;
        }
    }
    vlx.terminate();
    // Waits at most 5000 ms for it to exit.
    vlx.waitForFinished(5000);
}
BENCHMARK(BM_EvaluateRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
