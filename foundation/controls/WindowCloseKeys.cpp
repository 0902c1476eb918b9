/*
 * Turns certain key presses that reach a window into a deferred close, by way of an event filter
 * installed on that window. The filter is a child of the window and so is deleted with it. A
 * matching key is consumed at once, while the close itself waits for the event loop.
 */
#include "foundation/controls/WindowCloseKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the key presses that come up to the window unused by the widgets
// inside it.
class ClosingKeyFilter : public QObject {
public:
    ClosingKeyFilter(QWidget* window, ClosingKeys keys) : QObject(window), m_keys(keys) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // isWindow() is asked at each press, because a widget can be moved into another window
        // after the filter was installed.
        if (event->type() != QEvent::KeyPress || watched != parent() ||
            !static_cast<QWidget*>(parent())->isWindow())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!closes(*key))
            return false;
        key->accept();
        // Once the key is handled: closing may delete the window.
        QPointer<QWidget> window(static_cast<QWidget*>(parent()));
        // With the window as context the call is dropped if the window is destroyed first; the
        // visibility test skips one already hidden, as after two quick presses.
        QTimer::singleShot(0, window, [window] {
            if (window && window->isVisible())
                window->close();
        });
        return true;
    }

private:
    bool closes(const QKeyEvent& key) const
    {
        // The keypad flag is masked out so that it cannot spoil the exact NoModifier comparison
        // for Escape.
        const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
        if (key.key() == Qt::Key_W)
            return (modifiers & Qt::ControlModifier) && !(modifiers & Qt::ShiftModifier);
        return m_keys == ClosingKeys::CtrlWAndEscape && key.key() == Qt::Key_Escape &&
               modifiers == Qt::NoModifier;
    }

    ClosingKeys m_keys;
};

} // namespace

void closeOnKeys(QWidget* window, ClosingKeys keys)
{
    if (!window)
        return;
    window->installEventFilter(new ClosingKeyFilter(window, keys));
}
