/*
 * Builds events for a test to pass to inject() and models starting the monitor. The builders are
 * static and deliver nothing themselves; fields they do not set keep the defaults of
 * MonitoredEvent.
 */
#include "FakeGlobalEventMonitor.h"

bool FakeGlobalEventMonitor::start()
{
    // With setStartable(false) this also ends a running state, so isRunning() matches the returned
    // value.
    m_running = m_startable;
    return m_running;
}

MonitoredEvent FakeGlobalEventMonitor::keyDown(int keyCode, const QString& characters,
                                               quint64 flags)
{
    MonitoredEvent event;
    event.type = MonitoredEvent::Type::KeyDown;
    event.keyCode = keyCode;
    event.charactersIgnoringModifiers = characters;
    event.modifierFlags = flags;
    return event;
}

MonitoredEvent FakeGlobalEventMonitor::keyUp(int keyCode, const QString& characters, quint64 flags)
{
    // Takes its fields from keyDown(), so a press and its release differ in type alone.
    MonitoredEvent event = keyDown(keyCode, characters, flags);
    event.type = MonitoredEvent::Type::KeyUp;
    return event;
}

MonitoredEvent FakeGlobalEventMonitor::flagsChanged(quint64 flags, int keyCode)
{
    MonitoredEvent event;
    event.type = MonitoredEvent::Type::FlagsChanged;
    event.keyCode = keyCode;
    event.modifierFlags = flags;
    return event;
}

MonitoredEvent FakeGlobalEventMonitor::leftMouseDown(const QPoint& position)
{
    MonitoredEvent event;
    event.type = MonitoredEvent::Type::LeftMouseDown;
    event.globalPosition = position;
    return event;
}
