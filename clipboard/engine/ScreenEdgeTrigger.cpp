/*
 * Polls the mouse and turns a touch of the chosen edge into opening or closing the clip browser.
 * rangeOut is the arming flag: leaving the edge sets it and acting on a touch clears it, so a
 * mouse resting at the edge acts once.
 */
#include "clipboard/engine/ScreenEdgeTrigger.h"

#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "clipboard/engine/ClipboardShell.h"
#include "clipboard/engine/ScreenEdge.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QTimer>

#include <cstdio>

namespace {
// How often the mouse is looked at while Control is held.
constexpr int kMouseCheckMs = 100;
} // namespace

ScreenEdgeTrigger::ScreenEdgeTrigger(Clipboard& clipboard)
    : m_clipboard(clipboard), m_mouseTimer(new QTimer(&clipboard))
{
    m_mouseTimer->setInterval(kMouseCheckMs);
    QObject::connect(m_mouseTimer, &QTimer::timeout, m_mouseTimer, [this] { check(); });
}

ScreenEdgeTrigger::~ScreenEdgeTrigger()
{
    // The clipboard is the timer's parent and could keep it alive, but its callback captures this
    // trigger, so it must end here.
    delete m_mouseTimer;
}

void ScreenEdgeTrigger::followControl(bool down)
{
    if (down && m_clipboard.def().boolForKey(DefaultsKey::CursorTouchSide))
        m_mouseTimer->start();
    else
        m_mouseTimer->stop();
}

bool ScreenEdgeTrigger::isWatchingMouse() const
{
    return m_mouseTimer->isActive();
}

void ScreenEdgeTrigger::check()
{
    // Ticks of the clipboard also lead here, whatever the timer does, so both conditions are
    // tested again.
    if (!m_clipboard.keyIsDown() || !m_clipboard.def().boolForKey(DefaultsKey::CursorTouchSide))
        return;
    QPoint mouse;
    const std::optional<QRect> screen = m_clipboard.services().environment.screenWithMouse(&mouse);
    if (!screen)
        return;
    const QPointF relative(mouse - screen->topLeft());
    const QString side = m_clipboard.def().stringForKey(DefaultsKey::CursorAgainstSide);
    switch (edgeZone(side, relative, screen->size())) {
    case EdgeZone::UnknownSide:
        std::puts("Type is something else");
        return;
    case EdgeZone::Outside:
        rangeOut = true;
        return;
    case EdgeZone::Untouched:
        // rangeOut keeps its value: sliding along the top edge out of the band and back does not
        // arm the trigger.
        return;
    case EdgeZone::Inside:
        break;
    }
    if (shouldSkip())
        return;
    rangeOut = false;
    lastPoint = relative;
    openBrowser(side);
}

bool ScreenEdgeTrigger::shouldSkip()
{
    // With the browser closed, a touch counts only when armed.
    if (!isBrowserOpen())
        return !rangeOut;
    // With it open, an armed touch closes it and disarms. The result is true either way, so the
    // touch that closed the browser does not open it again.
    if (rangeOut) {
        m_clipboard.shell()->closeClipBrowser();
        rangeOut = false;
    }
    return true;
}

bool ScreenEdgeTrigger::isBrowserOpen() const
{
    const ClipboardShell* shell = m_clipboard.shell();
    return shell && shell->isClipBrowserOpen();
}

void ScreenEdgeTrigger::openBrowser(const QString& side)
{
    if (ClipboardShell* shell = m_clipboard.shell()) {
        shell->openClipBrowserWithPosition(side);
        return;
    }
    std::printf("The clip browser would open along the %s edge here (not built yet).\n",
                qPrintable(side));
    std::fflush(stdout);
}
