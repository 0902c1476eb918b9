#pragma once

#include <QDateTime>
#include <QObject>

class QSocketNotifier;
class QTimer;

// Rings at a moment of the wall clock: on time, at once on waking when the
// machine slept through it, and it says when the clock was set (the moment
// may then be elsewhere). Nothing runs while it waits: the kernel keeps the
// alarm. Where the kernel can't, a timer of the event loop stands in.
class WallClockAlarm : public QObject {
    Q_OBJECT
public:
    explicit WallClockAlarm(QObject* parent = nullptr);
    ~WallClockAlarm() override;

    // One moment at a time; a moment past rings at once.
    void arm(const QDateTime& moment);
    void disarm();
    bool isArmed() const { return m_armed; }

Q_SIGNALS:
    void rang();
    void clockChanged();

private:
    void readAlarm();

    int m_descriptor = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_fallback = nullptr;
    bool m_armed = false;
};
