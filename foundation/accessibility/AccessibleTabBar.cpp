/*
 * Joins two kinds of children under one numbering: the tabs come first, then the tool buttons that
 * scroll them. With 4 tabs and 2 arrows, children 0 to 3 are tabs, 4 and 5 arrows. child() and
 * indexOfChild() must keep to this same order, as each undoes the other. Tab items are made here
 * and cached by index, while the arrows are widgets whose interfaces the toolkit supplies.
 */
#include "foundation/accessibility/AccessibleTabBar.h"

#include "foundation/accessibility/AccessibleTab.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The name given to the bar, else to the tab widget it belongs to.
QString givenName(const QTabBar* bar)
{
    if (!bar->accessibleName().isEmpty())
        return bar->accessibleName();
    // Only a tab widget that is the bar's direct parent lends its name; elsewhere an unnamed bar
    // yields an empty string.
    const auto* tabs = qobject_cast<const QTabWidget*>(bar->parentWidget());
    return tabs ? tabs->accessibleName() : QString();
}

// The bar's arrows that scroll its tabs when they don't all fit.
QList<QToolButton*> scrollArrows(const QTabBar* bar)
{
    // Hidden arrows are listed too, so showing or hiding them doesn't change the child count.
    return bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

} // namespace

AccessibleTabBar::AccessibleTabBar(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
{}

QTabBar* AccessibleTabBar::tabBar() const
{
    return static_cast<QTabBar*>(widget());
}

QString AccessibleTabBar::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const QString given = givenName(tabBar());
    if (!given.isEmpty())
        return given;
    // Unnamed, as the toolkit names it: after its current tab.
    if (QAccessibleInterface* current = child(tabBar()->currentIndex()))
        return current->text(QAccessible::Name);
    return QString();
}

int AccessibleTabBar::childCount() const
{
    return tabBar()->count() + int(scrollArrows(tabBar()).size());
}

QAccessibleInterface* AccessibleTabBar::child(int index) const
{
    QTabBar* bar = tabBar();
    if (index < 0)
        return nullptr;
    if (index < bar->count())
        return m_tabs.child(index, [bar, index] { return new AccessibleTab(bar, index); });
    const QList<QToolButton*> arrows = scrollArrows(bar);
    // Counted from the end of the tabs: with 4 tabs, child 5 is arrow 1.
    const qsizetype arrow = index - bar->count();
    return arrow < arrows.size() ? QAccessible::queryAccessibleInterface(arrows.at(arrow))
                                 : nullptr;
}

int AccessibleTabBar::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    // Arrows are known by their widget, so they are looked for before the cache of tabs is asked.
    if (auto* arrow = qobject_cast<QToolButton*>(child->object())) {
        const qsizetype at = scrollArrows(tabBar()).indexOf(arrow);
        return at < 0 ? -1 : tabBar()->count() + int(at);
    }
    const int tab = m_tabs.keyOf(child, -1);
    // The cache may still hold a tab whose index is now past the end; it counts as no child. The
    // -1 for an unknown child passes through unchanged.
    return tab < tabBar()->count() ? tab : -1;
}

QAccessibleInterface* AccessibleTabBar::childAt(int x, int y) const
{
    const QPoint at = tabBar()->mapFromGlobal(QPoint(x, y));
    // Arrows are tried before tabs because a tab's rectangle can reach beneath them.
    for (QToolButton* arrow : scrollArrows(tabBar())) {
        // A hidden arrow keeps its geometry, so without the visibility test it would catch points
        // meant for a tab.
        if (arrow->isVisible() && arrow->geometry().contains(at))
            return QAccessible::queryAccessibleInterface(arrow);
    }
    const int tab = tabBar()->tabAt(at);
    return tab >= 0 ? child(tab) : nullptr;
}

QAccessibleInterface* AccessibleTabBar::focusChild() const
{
    if (!tabBar()->hasFocus())
        return nullptr;
    return child(tabBar()->currentIndex());
}
