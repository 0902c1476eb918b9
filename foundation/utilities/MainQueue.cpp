/*
 * Runs delayed work through the dispatcher and finds the screen under the mouse pointer.
 */
#include "foundation/utilities/MainQueue.h"

#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

void runOnMainAfter(double seconds, std::function<void()> work)
{
    Dispatch::mainAfter(seconds, QCoreApplication::instance(), std::move(work));
}

QScreen* screenWithMouse()
{
    const QPoint mouse = QCursor::pos();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // Both values are in global desktop coordinates. Screens may leave gaps between them, so
        // the loop can end without a hit.
        if (screen->geometry().contains(mouse))
            return screen;
    }
    return nullptr;
}
