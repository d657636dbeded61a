// VLX: the calculator docked at the screen edge, with its settings window, tray
// icon, alarm clock and half-hour chime.
#include "component/ComponentFactory.h"
#include "common/Version.h"
#include "common/ErrorReport.h"
#include "common/ErrorReportBox.h"
#include "common/LanguageChoice.h"
#include "host/CalculatorBus.h"
#include "host/HostCommand.h"
#include "host/HostStore.h"
#include "host/PlatformChoice.h"
#include "host/QtTranslations.h"
#include "host/QuitSignals.h"
#include "platform/Registry.h"
#include "host/SingleInstance.h"
#include "platform/SoundPlayer.h"
#include "host/VLXmain.h"

#include <QApplication>
#include <QSessionManager>
#include <QMessageBox>
#include <QPluginLoader>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const HostCommand command = HostCommand::parse(arguments);
    switch (command.kind) {
    case HostCommand::Kind::Bad:
        std::fprintf(stderr, "VLX: %s\n", qPrintable(command.error));
        return 2;
    case HostCommand::Kind::Help:
        std::printf("%s", qPrintable(hostHelpText()));
        return 0;
    case HostCommand::Kind::Version:
        std::printf("VLX %s\n", Version::Text);
        return 0;
    case HostCommand::Kind::Input:
    case HostCommand::Kind::Evaluate: {
        // A client of the running calculator: no window of its own.
        QCoreApplication client(argc, argv);
        return runOnRunningCalculator(command);
    }
    case HostCommand::Kind::Run:
        break;
    }

    // X11, also under Wayland (XWayland), unless a platform was asked for.
    const PlatformChoice::Environment environment = PlatformChoice::current();
    const PlatformChoice::Choice platform = PlatformChoice::choose(environment);
    if (platform == PlatformChoice::Choice::NoDisplay) {
        if (!environment.waylandDisplay) {
            std::fprintf(stderr, "VLX: %s\n", qPrintable(PlatformChoice::noDisplayMessage()));
            return 1;
        }
        QApplication app(argc, argv); // the Wayland session's own, for the message alone
        QMessageBox::warning(nullptr, QStringLiteral("VLX"), PlatformChoice::noDisplayMessage());
        return 1;
    }
    PlatformChoice::apply(platform);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("VLX"));
    const QString folder = QCoreApplication::applicationDirPath();
    installMessageBoxErrorReport();

    // One copy per user and display, claimed before anything else can take time
    // or ask a question: a second start shows the running calculator and ends.
    SingleInstance instance;
    QString claimFailure;
    switch (instance.claim(5000, &claimFailure)) {
    case SingleInstance::Claim::HandedOver:
        return 0;
    case SingleInstance::Claim::NoPlace:
        // Nothing can be claimed: run alone rather than not at all.
        std::fprintf(stderr, "VLX: %s; a second start would not find this copy.\n", qPrintable(claimFailure));
        break;
    case SingleInstance::Claim::NoAnswer:
        QMessageBox::warning(nullptr, QStringLiteral("VLX"),
                             QStringLiteral("VLX is already running but does not answer (%1).\n\n"
                                            "Wait a moment or end the other copy, then start VLX again.")
                                 .arg(claimFailure));
        return 1;
    case SingleInstance::Claim::Ours:
        break;
    }

    const int langId = LanguageChoice::systemDefaultLangId();
    const LanguageChoice::InterfaceLanguage language = LanguageChoice::interfaceLanguageFor(langId);
    if (language.language == LanguageChoice::Declined) {
        QMessageBox::information(nullptr, QStringLiteral("VLX"),
                                 QStringLiteral("VLX has no Japanese interface. Set LANG or VLX_LANGID to a Chinese "
                                                "or English locale (for example VLX_LANGID=1033) and start it again."));
        return 0;
    }

    QTranslator qtTexts;
    if (loadQtTranslations(qtTexts, language.language))
        QCoreApplication::installTranslator(&qtTexts);

    QPluginLoader loader(folder + QStringLiteral("/libiVorlinex.so"));
    auto *factory = qobject_cast<ComponentFactory *>(loader.instance());
    if (!factory) {
        ErrorReport::report(u"VLXmain:Form_Load",
                            QStringLiteral("The calculator component could not be loaded (%1). Reinstalling VLX restores it.")
                                .arg(loader.errorString()));
        return 1;
    }
    CanberraSoundPlayer player;
    VLXmain settings([factory](QObject *parent) { return factory->createVLX_Class(parent); }, player, folder);

    // A copy left waiting in the tray by a crash is no copy: nobody answered above.
    if (basRegistry::equalsNumber(HostStore::read(HostStore::Minimized), 1))
        HostStore::write(HostStore::Minimized, 0);

    // A logout, kill or Ctrl+C ends VLX as "quit" does: history and position kept.
    // Listening from before the start, whose first-start about box waits for the
    // user: a quit then closes the box and ends VLX once it runs.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &settings, [&settings] { settings.quitNow(); });
    settings.holdQuitsUntilRunning();
    if (!settings.startUp(language.language, folder + QStringLiteral("/VorlinMainResource.db")))
        return 0;
    // Other programs drive the calculator over the session bus.
    CalculatorBus bus(*settings.component());
    QString busFailure;
    if (!bus.publish(QDBusConnection::sessionBus(), &busFailure))
        std::fprintf(stderr, "VLX: other programs cannot reach the calculator over D-Bus: %s.\n", qPrintable(busFailure));
    QObject::connect(&instance, &SingleInstance::showRequested, &settings, [&settings] {
        settings.trayclick(QStringLiteral("L"));
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &settings,
                     [&settings](QSessionManager &) { settings.keepState(); });
    // Posted now, so that the main loop is the first to deliver it.
    QTimer::singleShot(0, &settings, [&settings] { settings.mainLoopRunning(); });
    return app.exec();
}
