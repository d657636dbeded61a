#include "component/ComponentFactory.h"
#include "common/ErrorReportBox.h"
#include "component/VLX_Class.h"

// The entry point a host finds through QPluginLoader.
class ComponentPlugin final : public QObject, public ComponentFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ComponentFactory_iid)
    Q_INTERFACES(ComponentFactory)

public:
    QObject *createVLX_Class(QObject *parent) override
    {
        // A host on the desktop sees failures in the calculator's own message box.
        installMessageBoxErrorReport();
        return new VLX_Class(parent);
    }
};

#include "ComponentPlugin.moc"
