/*
 * Keeps count of what is under way and runs the held-back work when the count falls to zero.
 */
#include "clipboard/engine/WaitingWork.h"

#include <utility>

void WaitingWork::end()
{
    if (--m_underWay > 0)
        return;
    m_underWay = 0;
    // Emptied first, so work that begins something and waits anew queues into a fresh list, not
    // the one walked here.
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const std::function<void()>& work : waiting)
        if (work)
            work();
}

void WaitingWork::after(std::function<void()> work)
{
    if (m_underWay > 0)
        m_waiting << std::move(work);
    else if (work)
        work();
}
