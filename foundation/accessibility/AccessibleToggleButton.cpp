/*
 * Presents a two-state button to the bus, adding to the toolkit's widget interface a spoken name,
 * a checkable state, the area a click toggles and a toggle action. State and text are read from
 * the button at each call. The action doesn't set the checked state itself: it queues a click, so
 * the button's ordinary click handling runs after doAction() has returned.
 */
#include "foundation/accessibility/AccessibleToggleButton.h"

#include "foundation/accessibility/AccessibleMenu.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

// What isn't a radio button is given the check box role, checkable push and tool buttons included.
AccessibleToggleButton::AccessibleToggleButton(QAbstractButton* button)
    : QAccessibleWidget(button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton
                                                                    : QAccessible::CheckBox)
{}

QAbstractButton* AccessibleToggleButton::button() const
{
    return static_cast<QAbstractButton*>(widget());
}

QString AccessibleToggleButton::text(QAccessible::Text t) const
{
    // The name is sought in order: the accessible name, the button's own text as spoken, then
    // whatever the toolkit's interface offers, which serves a button that shows only an icon.
    if (t == QAccessible::Name) {
        const QString own = widget()->accessibleName();
        if (!own.isEmpty())
            return own;
        const QString shown = spokenMenuText(button()->text());
        if (!shown.isEmpty())
            return shown;
    }
    if (t == QAccessible::Accelerator && !button()->shortcut().isEmpty())
        return button()->shortcut().toString(QKeySequence::NativeText);
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleToggleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    if (button()->isChecked())
        state.checked = true;
    else if (auto* box = qobject_cast<QCheckBox*>(button());
             box && box->checkState() == Qt::PartiallyChecked)
        state.checkStateMixed = true;
    if (button()->isDown())
        state.pressed = true;
    return state;
}

QRect AccessibleToggleButton::rect() const
{
    QAbstractButton* shown = button();
    if (!shown->isVisible())
        return QRect();
    // Other checkable buttons toggle wherever they are clicked, so their whole rectangle is right.
    if (!qobject_cast<QCheckBox*>(shown) && !qobject_cast<QRadioButton*>(shown))
        return QAccessibleWidget::rect();
    // Where a click toggles it: a pointer sent to the middle of a box
    // stretched across its pane would land right of its text and do nothing.
    QStyleOptionButton option;
    // initFrom() fills in only what widgets have in common. The text and icon must be copied by
    // hand, since the style measures the click area from them.
    option.initFrom(shown);
    option.text = shown->text();
    option.icon = shown->icon();
    option.iconSize = shown->iconSize();
    const QStyle::SubElement area = qobject_cast<QRadioButton*>(shown)
                                        ? QStyle::SE_RadioButtonClickRect
                                        : QStyle::SE_CheckBoxClickRect;
    QRect place = shown->style()->subElementRect(area, &option, shown);
    // The style answers in the button's coordinates; moving the corner keeps the size. For a box
    // 400 wide at screen x 100 whose click area starts at 0 and is 120 wide, the middle becomes x
    // 160, not 300.
    place.moveTopLeft(shown->mapToGlobal(place.topLeft()));
    return place;
}

QStringList AccessibleToggleButton::actionNames() const
{
    QStringList names;
    // A disabled button doesn't offer the toggle, in keeping with doAction(), which ignores it
    // then.
    if (widget()->isEnabled())
        names << toggleAction();
    return names + QAccessibleWidget::actionNames();
}

void AccessibleToggleButton::doAction(const QString& actionName)
{
    if (actionName != toggleAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    if (!widget()->isEnabled())
        return;
    QPointer<QAbstractButton> target(button());
    // The button is both the timer's context and a guarded pointer, so its deletion before the
    // event loop turns cancels the click. Whether it is enabled is asked again, as that may have
    // changed since the request.
    QTimer::singleShot(0, target, [target] {
        if (target && target->isEnabled())
            target->click();
    });
}

QStringList AccessibleToggleButton::keyBindingsForAction(const QString& actionName) const
{
    // The shortcut is listed under the toggle because pressing it clicks the button.
    if (actionName == toggleAction())
        return {button()->shortcut().toString()};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
