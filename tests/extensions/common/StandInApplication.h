#pragma once

#include "platform/dbus/InstanceMessenger.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// Stands in for the running application on the test's bus: it owns the
// application's name and answers each file as the application does (taken
// up, then its share's end), without sharing it, unless a test holds or
// drops the answers or keeps the shares open.
class StandInApplication : public QObject {
public:
    // How a file's share ends once it is taken up.
    enum class Ending { shared, notShared, open };

    StandInApplication();
    ~StandInApplication() override;

    void answer(const InstanceMessage& n);
    void answerHeld();
    // Ends the shares kept open.
    void endShares(bool shared);

    QStringList received;
    QStringList dropped;
    bool holding = false;
    QList<InstanceMessage> held;
    Ending ending = Ending::shared;
    QList<InstanceMessage> sharing;
    std::function<void(const InstanceMessage&)> onFile;

private:
    InstanceMessenger m_center;
};
