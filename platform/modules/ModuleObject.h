#pragma once

#include "platform/modules/BackendModule.h"

#include <QMutex>

#include <memory>

// The one object a backend module makes with its factory function
// (`Interface* factory()`), made at the first get() from any thread and kept.
template <typename Interface> class ModuleObject {
public:
    ModuleObject(const char* module, const char* factory)
        : m_module(QString::fromLatin1(module)), m_factory(factory)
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
    QString problem() const
    {
        const QString problem = BackendModule::problem(m_module);
        return problem.isEmpty() ? QStringLiteral("the %1 module has no %2")
                                       .arg(m_module, QString::fromLatin1(m_factory))
                                 : problem;
    }

private:
    const QString m_module;
    const char* const m_factory;
    QMutex m_mutex;
    bool m_tried = false;
    std::unique_ptr<Interface> m_object;
};
