#pragma once

#include <QObject>
#include <QtPlugin>

class VLX_Class;

// What a host asks of the component library loaded as a plugin: a new
// calculator object, owned by the caller.
class ComponentFactory
{
public:
    virtual ~ComponentFactory() = default;
    virtual QObject *createVLX_Class(QObject *parent) = 0;
};

#define ComponentFactory_iid "org.brindlework.VLX.ComponentFactory/1.0"
Q_DECLARE_INTERFACE(ComponentFactory, ComponentFactory_iid)
