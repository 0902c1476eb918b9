/*
 * Answers for one tab from a guarded pointer to its bar and a fixed index. It copies nothing of
 * the tab: each answer is read from the bar when asked, so after tabs are removed or moved the
 * item describes whichever tab now has its index. isValid() therefore comes before any use of the
 * index.
 */
#include "foundation/accessibility/AccessibleTab.h"

#include "foundation/accessibility/AccessibleMenu.h"

#include <QTabBar>
#include <QWindow>

AccessibleTab::AccessibleTab(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

bool AccessibleTab::isValid() const
{
    // In a bar cut from 4 tabs to 3, the item with index 3 turns invalid. The lower bound isn't
    // tested here: AccessibleTabBar::child() turns negative indexes away before it makes a tab.
    return m_bar && m_index < m_bar->count();
}

QWindow* AccessibleTab::window() const
{
    return m_bar ? m_bar->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleTab::parent() const
{
    return QAccessible::queryAccessibleInterface(m_bar.data());
}

QString AccessibleTab::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    switch (t) {
    case QAccessible::Name: {
        const QString own = m_bar->accessibleTabName(m_index);
        // A name given for accessibility is spoken as it stands; only the visible text goes
        // through spokenMenuText().
        return own.isEmpty() ? spokenMenuText(m_bar->tabText(m_index)) : own;
    }
    case QAccessible::Description:
        return m_bar->tabToolTip(m_index);
    default:
        return QString();
    }
}

QRect AccessibleTab::rect() const
{
    if (!isValid())
        return QRect();
    // tabRect() is relative to the bar, so the bar's screen origin is added: a tab at (80, 0) in a
    // bar at (100, 50) is placed at (180, 50).
    return m_bar->tabRect(m_index).translated(m_bar->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role AccessibleTab::role() const
{
    return QAccessible::PageTab;
}

QAccessible::State AccessibleTab::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (!m_bar->isVisible() || !m_bar->isTabVisible(m_index))
        state.invisible = true;
    // A disabled tab returns here and tells nothing of selection or focus, even when it is the
    // current one.
    if (!m_bar->isEnabled() || !m_bar->isTabEnabled(m_index)) {
        state.disabled = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.selected = m_bar->currentIndex() == m_index;
    // The keyboard focus belongs to the bar as a whole, so the current tab stands in for it.
    state.focused = state.selected && m_bar->hasFocus();
    return state;
}

void* AccessibleTab::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList AccessibleTab::actionNames() const
{
    return {pressAction()};
}

void AccessibleTab::doAction(const QString& actionName)
{
    // The order matters: isTabEnabled() is reached only once isValid() has shown that the bar
    // lives.
    if (actionName == pressAction() && isValid() && m_bar->isTabEnabled(m_index))
        m_bar->setCurrentIndex(m_index);
}

QStringList AccessibleTab::keyBindingsForAction(const QString&) const
{
    return {};
}
