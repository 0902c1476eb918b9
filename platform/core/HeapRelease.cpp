#include "platform/core/HeapRelease.h"

#include <QTimer>

#include <malloc.h>

HeapRelease::HeapRelease(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kQuietMs);
    connect(m_timer, &QTimer::timeout, this, &HeapRelease::releaseNow);
}

void HeapRelease::requestSoon()
{
    m_timer->start();
}

bool HeapRelease::isPending() const
{
    return m_timer->isActive();
}

void HeapRelease::releaseNow()
{
    // Every arena's free pages, not only the top of the main one.
    malloc_trim(0);
}
