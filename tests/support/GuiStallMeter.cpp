#include "GuiStallMeter.h"

GuiStallMeter::GuiStallMeter(double notableMs) : m_notableMs(notableMs)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
}

void GuiStallMeter::start()
{
    m_longestNs = 0;
    m_notable = 0;
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

void GuiStallMeter::stop()
{
    if (!m_timer.isActive())
        return;
    tick();
    m_timer.stop();
}

void GuiStallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 gap = now - m_lastNs;
    m_lastNs = now;
    m_longestNs = qMax(m_longestNs, gap);
    if (double(gap) / 1e6 > m_notableMs) {
        ++m_notable;
        if (onStall)
            onStall(double(gap) / 1e6);
    }
}
