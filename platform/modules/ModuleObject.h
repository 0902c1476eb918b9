#pragma once

#include "platform/modules/BackendModule.h"

#include <QMutex>

#include <memory>
#include <utility>

// The one object a backend module makes with its factory function
// (`Interface* factory()`), made at the first get() from any thread and kept.
template <typename Interface> class ModuleObject {
public:
    ModuleObject(const char* module, const char* factory)
        : ModuleObject(QString::fromLatin1(module), factory)
    {}
    ModuleObject(QString module, const char* factory)
        : m_module(std::move(module)), m_factory(factory)
    {}

    // Null when the module can't make it (see problem()).
    Interface* get()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_tried) {
            m_tried = true;
            using Factory = Interface*();
            if (Factory* make = BackendModule::function<Factory>(m_module, m_factory))
                m_object.reset(make());
        }
        return m_object.get();
    }

    // Why get() gave nothing, a phrase to follow a colon.
    QString problem() const { return BackendModule::problem(m_module, m_factory); }

private:
    const QString m_module;
    const char* const m_factory;
    QMutex m_mutex;
    bool m_tried = false;
    std::unique_ptr<Interface> m_object;
};
