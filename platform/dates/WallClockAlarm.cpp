/*
 * Waits on a kernel timer descriptor set to an absolute wall-clock time, whose readiness a socket
 * notifier turns into readAlarm(). If the descriptor cannot be created, a single-shot QTimer takes
 * its place, and a negative m_descriptor marks that mode in the other methods.
 */
#include "platform/dates/WallClockAlarm.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

WallClockAlarm::WallClockAlarm(QObject* parent) : QObject(parent)
{
    m_descriptor = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_descriptor >= 0) {
        m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &WallClockAlarm::readAlarm);
        return;
    }
    m_fallback = new QTimer(this);
    m_fallback->setSingleShot(true);
    m_fallback->setTimerType(Qt::VeryCoarseTimer);
    connect(m_fallback, &QTimer::timeout, this, [this] {
        m_armed = false;
        Q_EMIT rang();
    });
}

WallClockAlarm::~WallClockAlarm()
{
    if (m_descriptor >= 0) {
        // The notifier goes first, so that it never watches a closed descriptor.
        delete m_notifier;
        ::close(m_descriptor);
    }
}

void WallClockAlarm::arm(const QDateTime& moment)
{
    m_armed = true;
    // An all-zero time would disarm the kernel timer, so the earliest moment is 1 ms after the
    // epoch.
    const qint64 ms = std::max<qint64>(moment.toMSecsSinceEpoch(), 1);
    if (m_descriptor < 0) {
        const qint64 wait = ms - QDateTime::currentMSecsSinceEpoch();
        m_fallback->start(int(std::clamp<qint64>(wait, 0, 24LL * 3600 * 1000)));
        return;
    }
    itimerspec value{};
    value.it_value.tv_sec = time_t(ms / 1000);
    value.it_value.tv_nsec = long(ms % 1000) * 1000000L;
    // The cancel flag makes a pending read fail with ECANCELED when the clock is set; it works
    // only with an absolute time on the real-time clock.
    if (::timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &value,
                          nullptr) != 0)
        qWarning("The wall-clock alarm could not be set (error %d)", errno);
}

void WallClockAlarm::disarm()
{
    m_armed = false;
    if (m_descriptor < 0) {
        m_fallback->stop();
        return;
    }
    const itimerspec off{};
    ::timerfd_settime(m_descriptor, 0, &off, nullptr);
}

void WallClockAlarm::readAlarm()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(m_descriptor, &expirations, sizeof expirations);
    // m_armed stays as it is, so a listener can still see that an alarm was wanted and arm it
    // anew.
    if (got < 0 && errno == ECANCELED) {
        Q_EMIT clockChanged();
        return;
    }
    if (got != ssize_t(sizeof expirations) || expirations == 0 || !m_armed)
        return;
    // Cleared before the signal, so that a slot can arm the next moment without losing it.
    m_armed = false;
    Q_EMIT rang();
}
