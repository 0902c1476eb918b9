#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

// Lets code see the application's own events while a menu is open (menus
// take the keyboard and the pointer, so the windows underneath never see
// them): while it is active, every event of a chosen type is handed to a
// callback before anything receives it, and the callback keeps it, drops it,
// or puts another event in its place. Events of other types pass untouched
// and keep their order. The owner starts and stops it; it stops itself when
// it goes away.
class MenuEventFilter : public QObject {
    Q_OBJECT
public:
    // What the callback does with an event.
    struct Decision {
        enum class Action { Keep, Drop, Replace };
        Action action = Action::Keep;
        // The event delivered instead (Replace), to the same receiver.
        std::unique_ptr<QEvent> replacement;

        static Decision keep() { return {}; }
        static Decision drop() { return {Action::Drop, nullptr}; }
        static Decision replace(std::unique_ptr<QEvent> event)
        {
            return {Action::Replace, std::move(event)};
        }
    };
    using Callback = std::function<Decision(QObject* receiver, QEvent* event)>;

    MenuEventFilter(QSet<QEvent::Type> mask, Callback callback, QObject* parent = nullptr);
    ~MenuEventFilter() override;

    const QSet<QEvent::Type>& mask() const { return m_mask; }
    void start();
    void stop();
    bool isActive() const { return m_active; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool seenBefore(QEvent* event);

    QSet<QEvent::Type> m_mask;
    Callback m_callback;
    bool m_active = false;
    // The event last handed to the callback: an event that travels up to
    // the receiver's parents passes the filter again and is not asked twice.
    const QEvent* m_lastEvent = nullptr;
    quint64 m_lastStamp = 0;
    int m_lastKey = 0;
    bool m_lastDropped = false;
    // Events this monitor put in the queue itself.
    QSet<const QEvent*> m_posted;
};
