#pragma once

#include "foundation/accessibility/AccessibleLeaf.h"

#include <QAccessibleActionInterface>
#include <QPointer>

class QTabBar;

// One tab of a tab bar on the accessibility bus (a page tab): named by its
// text, without the "&" of its shortcut letter, described by its tool tip,
// selected while it is the current tab, and focused then too while the bar
// has the keyboard. "Press" makes it the current tab.
class AccessibleTab : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index);

    // While the bar lives and has the tab.
    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    int index() const { return m_index; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};
