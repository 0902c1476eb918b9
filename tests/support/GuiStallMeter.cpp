/*
 * Measures gaps between turns of the event loop with a 1 ms timer. Each tick compares wall time
 * and the thread's processor time with the last tick, so start() and stop() belong on the thread
 * whose loop is measured.
 */
#include "GuiStallMeter.h"

#include <time.h>

GuiStallMeter::GuiStallMeter(double notableMs) : m_notableMs(notableMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void GuiStallMeter::start()
{
    m_longestNs = 0;
    m_longestBusyNs = 0;
    m_notable = 0;
    m_clock.start();
    m_lastNs = 0;
    m_lastCpuNs = threadCpuNs();
    m_timer.start();
}

void GuiStallMeter::stop()
{
    if (!m_timer.isActive())
        return;
    // Counts the gap still open, which no timer turn has ended.
    tick();
    m_timer.stop();
}

void GuiStallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 gap = now - m_lastNs;
    m_lastNs = now;
    m_longestNs = qMax(m_longestNs, gap);
    const qint64 cpu = threadCpuNs();
    // A gap of 80 ms with 30 ms of own work counts 80 as stall and 30 as busy; the two maxima may
    // come from different gaps.
    m_longestBusyNs = qMax(m_longestBusyNs, cpu - m_lastCpuNs);
    m_lastCpuNs = cpu;
    if (double(gap) / 1e6 > m_notableMs) {
        ++m_notable;
        if (onStall)
            onStall(double(gap) / 1e6);
    }
}

qint64 GuiStallMeter::threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
