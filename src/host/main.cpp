// VLX: the calculator docked at the screen edge, with its settings window, tray
// icon, alarm clock and half-hour chime.
#include "ComponentFactory.h"
#include "ErrorReport.h"
#include "ErrorReportBox.h"
#include "LanguageChoice.h"
#include "Registry.h"
#include "SingleInstance.h"
#include "SoundPlayer.h"
#include "VLXmain.h"

#include <QApplication>
#include <QMessageBox>
#include <QPluginLoader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("VLX"));
    const QString folder = QCoreApplication::applicationDirPath();
    installMessageBoxErrorReport();

    // One copy per user: a second start shows the running calculator and ends.
    SingleInstance instance;
    if (instance.handOverToRunningCopy())
        return 0;

    const int langId = LanguageChoice::systemDefaultLangId();
    const LanguageChoice::InterfaceLanguage language = LanguageChoice::interfaceLanguageFor(langId);
    if (language.language == LanguageChoice::Declined) {
        QMessageBox::information(nullptr, QStringLiteral("VLX"),
                                 QStringLiteral("VLX has no Japanese interface. Set LANG or VLX_LANGID to a Chinese "
                                                "or English locale (for example VLX_LANGID=1033) and start it again."));
        return 0;
    }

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
    if (basRegistry::equalsNumber(basRegistry::ReadValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_minimized")), 1))
        basRegistry::WriteValue(QStringLiteral("brindlework"), QStringLiteral("VLXi_minimized"), 0);

    if (!settings.startUp(language.language, folder + QStringLiteral("/VorlinMainResource.db")))
        return 0;
    QObject::connect(&instance, &SingleInstance::showRequested, &settings, [&settings] {
        settings.trayclick(QStringLiteral("L"));
    });
    if (!instance.listen())
        std::fprintf(stderr, "VLX: cannot listen for later starts; a second copy would start on its own.\n");
    return app.exec();
}
