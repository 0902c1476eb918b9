#pragma once

#include "platform/keyboard/GlobalEventMonitor.h"

// A monitor whose events the test hands in.
class FakeGlobalEventMonitor : public GlobalEventMonitor {
    Q_OBJECT
public:
    using GlobalEventMonitor::GlobalEventMonitor;

    bool start() override;
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }
    void setStartable(bool startable) { m_startable = startable; }

    // Delivered at once (as the real monitor does on the GUI thread), also
    // while stopped, so tests can check that the owner ignores them.
    void inject(const MonitoredEvent& event) { Q_EMIT eventReceived(event); }
    // A switch of the active window at that server time (0: not known).
    void injectActiveWindowChange(quint32 time = 0) { Q_EMIT activeWindowChanged(time); }

    // Events as a user's key would produce them.
    static MonitoredEvent keyDown(int keyCode, const QString& characters, quint64 flags = 0);
    static MonitoredEvent keyUp(int keyCode, const QString& characters, quint64 flags = 0);
    static MonitoredEvent flagsChanged(quint64 flags, int keyCode = -1);
    static MonitoredEvent leftMouseDown(const QPoint& position);

private:
    bool m_running = false;
    bool m_startable = true;
};
