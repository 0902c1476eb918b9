/*
 * Watches the whole application's events between start() and stop() and lets a callback keep,
 * swallow or replace those in the mask. eventFilter() first lets through the replacements it
 * posted, then answers a repeat of the last event from m_lastDropped, and only then asks the
 * callback. Replacements go through Qt's event queue, so they arrive after the current event.
 */
#include "menus/events/MenuEventFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

MenuEventFilter::MenuEventFilter(QSet<QEvent::Type> mask, Callback callback, QObject* parent)
    : QObject(parent), m_mask(std::move(mask)), m_callback(std::move(callback))
{}

MenuEventFilter::~MenuEventFilter()
{
    stop();
}

void MenuEventFilter::start()
{
    if (m_active || !QCoreApplication::instance())
        return;
    m_active = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void MenuEventFilter::stop()
{
    if (!m_active)
        return;
    m_active = false;
    // The application object can already be gone when the destructor gets here.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_lastEvent = nullptr;
}

// An address can be reused by a later event, so timestamp and key must match too.
bool MenuEventFilter::seenBefore(QEvent* event)
{
    quint64 stamp = 0;
    int key = 0;
    if (event->isInputEvent())
        stamp = static_cast<QInputEvent*>(event)->timestamp();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        key = static_cast<QKeyEvent*>(event)->key();
    const bool same = event == m_lastEvent && stamp == m_lastStamp && key == m_lastKey;
    m_lastEvent = event;
    m_lastStamp = stamp;
    m_lastKey = key;
    return same;
}

bool MenuEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active || !m_mask.contains(event->type()))
        return QObject::eventFilter(watched, event);
    // What this monitor posted goes through untouched.
    if (m_posted.remove(event))
        return false;
    if (seenBefore(event))
        return m_lastDropped;
    m_lastDropped = false;
    if (!m_callback)
        return false;
    Decision decision = m_callback(watched, event);
    switch (decision.action) {
    case Decision::Action::Keep:
        return false;
    case Decision::Action::Drop:
        m_lastDropped = true;
        return true;
    case Decision::Action::Replace:
        m_lastDropped = true;
        if (decision.replacement) {
            // postEvent() takes ownership, hence release(); the pointer is noted first so that the
            // filter recognises the event when it comes back.
            QEvent* replacement = decision.replacement.release();
            m_posted.insert(replacement);
            QCoreApplication::postEvent(watched, replacement);
        }
        return true;
    }
    return false;
}
