#pragma once

#include "foundation/accessibility/AccessibleChildCache.h"

#include <QAccessibleWidget>

class QTabBar;

// A tab bar on the accessibility bus: a page tab list named by its own
// accessible name, else its tab widget's, holding one page tab
// (AccessibleTab) for each tab, then the arrows that scroll them. The
// toolkit's own list takes the name of its current tab and drops any name it
// is given, so that a screen reader called the General pane's sections
// "Clips page tab list"; a bar given no name is still named so.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar);

    QTabBar* tabBar() const;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    // The current tab, while the bar has the keyboard.
    QAccessibleInterface* focusChild() const override;

private:
    mutable AccessibleChildCache<int> m_tabs;
};
