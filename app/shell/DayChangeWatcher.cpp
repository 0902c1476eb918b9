#include "app/shell/DayChangeWatcher.h"

#include "platform/dates/WallClockAlarm.h"

#include <QDateTime>
#include <QFileSystemWatcher>

namespace {
// Where the system keeps its time zone (a link that is replaced when the
// zone changes).
constexpr const char* kZoneFolder = "/etc";
} // namespace

DayChangeWatcher::DayChangeWatcher(QObject* parent)
    : QObject(parent), m_day(QDate::currentDate()), m_midnight(new WallClockAlarm(this)),
      m_zone(new QFileSystemWatcher(this))
{
    connect(m_midnight, &WallClockAlarm::rang, this, &DayChangeWatcher::check);
    connect(m_midnight, &WallClockAlarm::clockChanged, this, &DayChangeWatcher::check);
    m_zone->addPath(QString::fromLatin1(kZoneFolder));
    connect(m_zone, &QFileSystemWatcher::directoryChanged, this, &DayChangeWatcher::check);
    armForMidnight();
}

void DayChangeWatcher::armForMidnight()
{
    const QDateTime now = QDateTime::currentDateTime();
    // A second past midnight, so the day has surely turned when it rings.
    m_midnight->arm(QDateTime(now.date().addDays(1), QTime(0, 0, 1)));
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
