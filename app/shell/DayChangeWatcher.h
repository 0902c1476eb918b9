#pragma once

#include <QDate>
#include <QObject>

class QFileSystemWatcher;
class WallClockAlarm;

// Tells when the local calendar day changes: at midnight, and also after the
// machine slept through one, the clock was set or the time zone changed.
// Nothing runs in between: a wall-clock alarm waits for the next midnight.
class DayChangeWatcher : public QObject {
    Q_OBJECT
public:
    explicit DayChangeWatcher(QObject* parent = nullptr);

    // Compares today with the day last seen; emits when they differ.
    void check();

Q_SIGNALS:
    void dayChanged();

private:
    void armForMidnight();

    QDate m_day;
    WallClockAlarm* m_midnight = nullptr;
    // The system's time zone is /etc/localtime.
    QFileSystemWatcher* m_zone = nullptr;
};
