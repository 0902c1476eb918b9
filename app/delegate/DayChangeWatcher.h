#pragma once

#include <QDate>
#include <QObject>

class QTimer;

// Tells when the local calendar day changes: at midnight, and also after the
// machine slept through one or the time zone changed.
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
    QTimer* m_midnight = nullptr;
    QTimer* m_poll = nullptr;
};
