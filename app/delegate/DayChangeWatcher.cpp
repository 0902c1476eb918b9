/*
 * Emits dayChanged() when the local date changes: a single-shot timer aimed at midnight and a
 * one-minute poll both run check(), which compares today with m_day and aims the midnight timer
 * again.
 */
#include "app/delegate/DayChangeWatcher.h"

#include <QDateTime>
#include <QTimer>

namespace {
// A sleep or a clock change is noticed within this time.
constexpr int kPollMs = 60 * 1000;
} // namespace

DayChangeWatcher::DayChangeWatcher(QObject* parent)
    : QObject(parent), m_day(QDate::currentDate()), m_midnight(new QTimer(this)),
      m_poll(new QTimer(this))
{
    m_midnight->setSingleShot(true);
    m_midnight->setTimerType(Qt::VeryCoarseTimer);
    connect(m_midnight, &QTimer::timeout, this, &DayChangeWatcher::check);
    m_poll->setTimerType(Qt::VeryCoarseTimer);
    connect(m_poll, &QTimer::timeout, this, &DayChangeWatcher::check);
    m_poll->start(kPollMs);
    armForMidnight();
}

void DayChangeWatcher::armForMidnight()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // The extra second lands the shot after midnight: at 23:59:50 it waits 11 s. A longer wait is
    // cut to 24 h.
    const qint64 ms = std::max<qint64>(1000, now.msecsTo(midnight) + 1000);
    m_midnight->start(int(std::min<qint64>(ms, 24LL * 3600 * 1000)));
}

void DayChangeWatcher::check()
{
    const QDate today = QDate::currentDate();
    if (today != m_day) {
        m_day = today;
        Q_EMIT dayChanged();
    }
    armForMidnight();
}
