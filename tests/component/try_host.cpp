// A small host for trying the component by hand (and for the plugin test):
// loads libiVorlinex beside it, activates the calculator near the bottom-right
// corner of the screen and slides it out once.
//     vlx-try-host [--history FILE]
#include "component/ComponentFactory.h"

#include <QApplication>
#include <QDir>
#include <QPluginLoader>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QPluginLoader loader(QStringLiteral(VLX_STAGE_DIR "/libiVorlinex.so"));
    auto *factory = qobject_cast<ComponentFactory *>(loader.instance());
    if (!factory) {
        std::fprintf(stderr, "vlx-try-host: %s\n", loader.errorString().toUtf8().constData());
        return 1;
    }
    QObject *vlx = factory->createVLX_Class(&app);
    vlx->setProperty("LinkAccess", QStringLiteral("BW-VLX-OPEN-0001"));
    const QStringList arguments = app.arguments();
    const qsizetype history = arguments.indexOf(QStringLiteral("--history"));
    if (history > 0 && history + 1 < arguments.size())
        vlx->setProperty("FilePathHistory", arguments.at(history + 1));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QMetaObject::invokeMethod(vlx, "ActivateVLX");
    vlx->setProperty("Visible", true);
    vlx->setProperty("Left", float((screen.width() - 260) * 15));
    vlx->setProperty("Top", float((screen.height() - 420) * 15));
    QMetaObject::invokeMethod(vlx, "Refresh");
    QMetaObject::invokeMethod(vlx, "SharpOutNow");
    QObject::connect(vlx, &QObject::destroyed, &app, &QApplication::quit);
    return app.exec();
}
