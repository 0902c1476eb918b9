/*
 * An event filter turns a plain Return or Enter key press on one button into click(), and lets
 * other events go on to the button.
 */
#include "foundation/controls/ReturnPressesButton.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace {

class ReturnPress : public QObject {
public:
    explicit ReturnPress(QAbstractButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that bit is masked out before the
        // test for held modifiers.
        if (!isReturn || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
            key->isAutoRepeat() || !m_button->isEnabled())
            return false;
        m_button->click();
        return true;
    }

private:
    QAbstractButton* m_button;
};

} // namespace

void pressOnReturn(QAbstractButton* button)
{
    // The button is the filter's parent and deletes it.
    button->installEventFilter(new ReturnPress(button));
}
