#include "platform/keyboard/WindowInputGrab.h"

#include <QByteArray>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtDebug>

namespace {

// Asks for the window's keyboard and then its pointer; true when it holds the
// keyboard (the toolkit tells only errors of a pointer grab, not a refusal).
bool askForInput(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    return handle && handle->setKeyboardGrabEnabled(true) && handle->setMouseGrabEnabled(true);
}

// Asks again while the window shows, and lets go of what it took when the
// window hides: the toolkit lets go of the grabs it took itself only.
class InputGrabRetry : public QObject {
public:
    InputGrabRetry(QWidget* window, const char* what)
        : QObject(window), m_window(window), m_what(what)
    {
        window->installEventFilter(this);
        m_timer.setInterval(kInputGrabRetryMs);
        connect(&m_timer, &QTimer::timeout, this, &InputGrabRetry::askAgain);
        m_timer.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide) {
            QWindow* handle = m_window->windowHandle();
            if (m_held && handle) {
                handle->setMouseGrabEnabled(false);
                handle->setKeyboardGrabEnabled(false);
            }
            m_timer.stop();
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void askAgain()
    {
        if (!m_window->isVisible())
            return;
        if (askForInput(m_window)) {
            m_held = true;
            m_timer.stop();
            return;
        }
        if (++m_asked < kInputGrabRetries)
            return;
        m_timer.stop();
        qWarning("%s: another program holds the keyboard; no key reaches it", m_what.constData());
    }

    QWidget* m_window;
    QByteArray m_what;
    QTimer m_timer;
    int m_asked = 0;
    bool m_held = false;
};

} // namespace

void holdInputWhileShown(QWidget* window, const char* what)
{
    if (!window || !window->isVisible() || askForInput(window))
        return;
    new InputGrabRetry(window, what);
}
