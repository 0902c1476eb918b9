#pragma once

#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>

// One key or mouse event that another application received.
struct MonitoredEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        FlagsChanged, // a modifier key went down or up
        LeftMouseDown,
    };
    Type type = Type::KeyDown;

    // The macOS virtual key code of the key: digits of the main row by
    // position, every other key by the keysym the layout gives it (so the key
    // that types "v" in the user's layout is 9), by position when the layout
    // has no keysym of ours there. -1 for keys without a code and for mouse
    // events.
    int keyCode = -1;
    // The characters the key types with Shift, Caps Lock, AltGr and Num Lock
    // as held, but not Ctrl, Alt or Super; empty for keys that type nothing.
    QString charactersIgnoringModifiers;
    // Device-independent modifier flags (EventModifierCommand, ...): for key
    // events those held when the key went down or up, for FlagsChanged those
    // held after the change.
    quint64 modifierFlags = 0;
    bool isRepeat = false;
    // One of our own synthetic key presses (see KeySender).
    bool synthetic = false;

    // The X11 side of the same key, for matching by position or keysym.
    quint32 x11KeyCode = 0;
    quint32 keysym = 0;  // of the event's layout group, Shift level applied
    QString xkbKeyName;  // "AE01", "AC06"
    int layoutGroup = 0; // 0-based

    QPoint globalPosition; // root coordinates at the time of the event
    // When the display server handled the event, in its milliseconds (a
    // clock that wraps after 49 days); 0 when unknown.
    quint32 time = 0;
};
Q_DECLARE_METATYPE(MonitoredEvent)

// A global monitor of the keyboard and left mouse button: it sees copies of
// the events that other applications receive, never those of our own
// windows, and cannot change or swallow them. Events arrive on the GUI thread
// in the order they happened.
class GlobalEventMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~GlobalEventMonitor() override = default;

    // False when the display offers no way to watch (one console line says
    // why). Starting twice does nothing more.
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

Q_SIGNALS:
    void eventReceived(const MonitoredEvent& event);
    // The user switched to another window; whatever was collected from typing
    // belongs to the previous one. `time` is when the display server made the
    // switch, on the clock of MonitoredEvent::time (0 when unknown). A switch
    // the server made before it handled an event is reported before that
    // event; one made just after (a window manager's, on the key itself) may
    // be reported before it too: its time tells which.
    void activeWindowChanged(quint32 time);
};
