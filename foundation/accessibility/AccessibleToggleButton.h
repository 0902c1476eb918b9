#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// A check box, a radio button or a button that stays pressed while its thing
// is on (a checkable push or tool button: a check box on the bus, which is
// what Qt 6.4 has for it) on the accessibility bus. Its "Toggle"
// action (what voice control, switch access and a screen reader's command
// use) is a click, as Space and the mouse are: the program acts on a
// button's clicks, and a button only toggled would change on the screen
// while its setting stayed as it was. The click comes once the event loop is
// free again, so the request is answered first (the click may open an
// alert). Name, states and key binding are those the toolkit gives; so is
// its place: a box's or a radio button's box and text (what a click
// toggles), not the whole width a layout may stretch the button to.
class AccessibleToggleButton : public QAccessibleWidget {
public:
    explicit AccessibleToggleButton(QAbstractButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QAbstractButton* button() const;
};
