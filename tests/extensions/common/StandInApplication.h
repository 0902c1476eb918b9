#pragma once

#include "platform/dbus/InstanceMessenger.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// Stands in for the running application on the test's bus: it owns the
// application's name and answers each file as the application does, without
// sharing it, unless a test holds or drops the answers.
class StandInApplication : public QObject {
public:
    StandInApplication();
    ~StandInApplication() override;

    void answer(const InstanceMessage& n);
    void answerHeld();

    QStringList received;
    QStringList dropped;
    bool holding = false;
    QList<InstanceMessage> held;
    std::function<void(const InstanceMessage&)> onFile;

private:
    InstanceMessenger m_center;
};
