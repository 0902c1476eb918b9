#include "platform/core/MessageBoxPresenter.h"

#include "platform/x11/XcbConnection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

// Keeps a box that came up without the keyboard from taking it, until the
// user clicks into it: then it takes the keyboard as any window does, also
// where the window manager took the click for a change of focus already and
// does nothing more (i3). (Not being activated is not enough: a window
// manager gives a new modal window the focus all the same.)
class KeyboardOnClick : public QObject {
public:
    explicit KeyboardOnClick(QWidget* box) : QObject(box), m_box(box)
    {
        m_box->setAttribute(Qt::WA_ShowWithoutActivating);
        m_box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        m_box->installEventFilter(this);
        for (QWidget* child : m_box->findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        Q_UNUSED(watched);
        QWindow* window = m_box->windowHandle();
        if (event->type() == QEvent::MouseButtonPress && window &&
            window->flags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
            window->setFlag(Qt::WindowDoesNotAcceptFocus, false);
            m_box->activateWindow();
            X11Windows::focusOwnWindow(xcb_window_t(window->winId()));
        }
        return false;
    }

private:
    QWidget* m_box;
};

} // namespace

QWidget* MessageBoxPresenter::ownerWindow(const AlertRequest& request)
{
    if (request.window)
        return request.window->window();
    QWidget* active = QApplication::activeWindow();
    if (!active || !active->isVisible())
        return nullptr;
    const Qt::WindowType type = active->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
        return nullptr;
    return active;
}

void MessageBoxPresenter::endAlerts()
{
    m_ended = true;
    if (m_shown)
        m_shown->reject();
}

AlertAnswer MessageBoxPresenter::present(const AlertRequest& request)
{
    if (m_ended) {
        // The answer of an alert closed without a choice.
        AlertAnswer answer;
        answer.button = request.buttons.size() > 1 ? 1 : 0;
        return answer;
    }
    // On the heap: the window it belongs to may go while it is shown, and
    // takes the box with it.
    const QPointer<QWidget> owner = ownerWindow(request);
    QPointer<QMessageBox> box = new QMessageBox(owner);
    switch (request.style) {
    case AlertStyle::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case AlertStyle::Informational:
        box->setIcon(QMessageBox::Information);
        break;
    case AlertStyle::Critical:
        box->setIcon(QMessageBox::Critical);
        break;
    }
    // One title, in the title bar; the message once, as the box's text
    // (which the box lays out in a readable width, where an informative text
    // below a title would be squeezed into a narrow column).
    const bool titled = !request.messageText.isEmpty() && !request.informativeText.isEmpty();
    box->setWindowTitle(titled ? request.messageText : QStringLiteral("Tessarine"));
    // A screen reader says the message once, with the alert's title, where
    // the box shows it: given as the box's description too, it is said twice.
    box->setText(request.informativeText.isEmpty() ? request.messageText : request.informativeText);
    // The application may have no window of its own in front (it lives in
    // the tray), so the alert asks to stay above the other applications.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);

    const QStringList titles =
        request.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : request.buttons;
    QList<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < titles.size(); ++i) {
        // The first button is the default one, as on the desktop the alerts
        // were designed for; a second is the cancel button.
        const QMessageBox::ButtonRole role =
            i == 0 ? QMessageBox::AcceptRole
                   : (i == 1 ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        QPushButton* button = box->addButton(titles.at(i), role);
        buttons.append(button);
        if (i == 0)
            box->setDefaultButton(button);
    }
    if (titles.size() > 1)
        box->setEscapeButton(buttons.at(1));
    QCheckBox* suppression = nullptr;
    if (!request.suppressionKey.isEmpty()) {
        suppression =
            new QCheckBox(request.suppressionTitle.isEmpty() ? QString::fromUtf8(kSuppressionText)
                                                             : request.suppressionTitle,
                          box);
        box->setCheckBox(suppression);
    }

    // Raise the application: the box is shown, raised and activated as soon
    // as the modal loop runs. One that doesn't take the keyboard is only
    // raised.
    const bool activate = request.takesKeyboard;
    if (!activate)
        new KeyboardOnClick(box);
    QMessageBox* shown = box;
    QTimer::singleShot(0, shown, [shown, activate] {
        shown->raise();
        if (activate)
            shown->activateWindow();
    });
    // An alert may come while another is shown; each one ended closes the
    // one below it in turn.
    const QPointer<QMessageBox> below = std::exchange(m_shown, box);
    box->exec();
    m_shown = below;
    if (m_ended && m_shown)
        m_shown->reject();
    // The window manager may leave the keyboard nowhere once the box goes:
    // it goes back to the window the alert belongs to.
    if (activate && owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }

    AlertAnswer answer;
    // Closed without a choice (or gone with its window): the cancel button's
    // answer, or the only button's.
    answer.button = titles.size() > 1 ? 1 : 0;
    if (box) {
        const int index = int(buttons.indexOf(box->clickedButton()));
        if (index >= 0)
            answer.button = index;
        answer.suppressionChecked = suppression && suppression->isChecked();
        delete box;
    }
    return answer;
}
