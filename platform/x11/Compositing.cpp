/*
 * Tells whether a compositor runs, and shapes windows where none does. The shaping hangs on an
 * event filter that the window owns: a show or resize schedules one deferred update, which checks
 * for the compositor afresh and then either drops the mask or builds one from the window's
 * picture.
 */
#include "platform/x11/Compositing.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QBitmap>
#include <QEvent>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

namespace {

// Cuts its window to the painted shape after each showing and resize, once
// the window has laid itself out.
class PaintedShapeClip : public QObject {
public:
    explicit PaintedShapeClip(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize))
            scheduleUpdate();
        // The events are only observed; the window still handles them.
        return false;
    }

private:
    void scheduleUpdate()
    {
        // A show and a resize in the same turn of the event loop lead to a single grab.
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            update();
        });
    }

    void update()
    {
        // The window may have been hidden again before the timer fired.
        if (!m_window || !m_window->isVisible())
            return;
        if (isCompositingActive()) {
            // A compositor may have started since the last update, so an older mask has to go.
            m_window->clearMask();
            return;
        }
        const QImage picture = m_window->grab().toImage();
        if (picture.isNull() || !picture.hasAlphaChannel())
            return;
        // The threshold gives each pixel a plain yes or no instead of a dither pattern. At a pixel
        // ratio of 2, a 300 by 200 window gives a 600 by 400 mask, which is then scaled back to
        // 300 by 200.
        QImage alpha = picture.createAlphaMask(Qt::ThresholdAlphaDither);
        // The picture is in device pixels; the mask is in the window's own.
        if (alpha.size() != m_window->size())
            alpha = alpha.scaled(m_window->size());
        const QRegion region(QBitmap::fromImage(alpha));
        if (!region.isEmpty())
            m_window->setMask(region);
    }

    QPointer<QWidget> m_window;
    bool m_pending = false;
};

} // namespace

bool isCompositingActive()
{
    // An application on another platform (offscreen) has no X windows to
    // composite.
    if (qGuiApp && QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    XcbConnection x;
    if (!x.isValid())
        return false;
    // For screen 0 the selection is _NET_WM_CM_S0.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x.screenNumber());
    xcb_connection_t* c = x.get();
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x.atom(name)), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

void clipToPaintedShapeWithoutCompositor(QWidget* window)
{
    if (window)
        new PaintedShapeClip(window);
}
