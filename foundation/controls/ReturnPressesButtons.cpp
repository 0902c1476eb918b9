#include "foundation/controls/ReturnPressesButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

constexpr QLatin1StringView kName("ReturnPressesButtons");

class ReturnPressesButtons : public QObject {
public:
    explicit ReturnPressesButtons(QObject* parent) : QObject(parent) { setObjectName(kName); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Only the button that has the keyboard: a key its field passed on
        // to the field's parents is not the button's.
        if (!button || !button->hasFocus() || !button->isEnabled() ||
            qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
            return false;
        // Held down, Return presses the button once, as Space does.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void pressButtonsOnReturn()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application ||
        application->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    application->installEventFilter(new ReturnPressesButtons(application));
}
