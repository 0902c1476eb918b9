/*
 * Presents a toolbar button to assistive tools as a page tab. Its name and availability come from
 * the button, and whether it is selected from the strip that is the button's parent.
 */
#include "preferences/window/AccessiblePaneButton.h"

#include "preferences/window/PreferencesToolBar.h"

#include <QPointer>
#include <QTimer>
#include <QToolButton>

AccessiblePaneButton::AccessiblePaneButton(QToolButton* button)
    : QAccessibleWidget(button, QAccessible::PageTab)
{}

QToolButton* AccessiblePaneButton::button() const
{
    return static_cast<QToolButton*>(widget());
}

QString AccessiblePaneButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return button()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessiblePaneButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const auto* strip = qobject_cast<const PreferencesToolBar*>(button()->parentWidget());
    // A disabled button keeps the plain widget state, so it is never reported as selected.
    if (!button()->isEnabled())
        return state;
    state.selectable = true;
    state.focusable = true;
    // Before the first selection selected() is -1, for which the strip gives null, so no button
    // matches.
    state.selected = strip && strip->button(strip->selected()) == button();
    return state;
}

QStringList AccessiblePaneButton::actionNames() const
{
    QStringList names;
    if (button()->isEnabled())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void AccessiblePaneButton::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // The press waits for the event loop, so the caller gets its answer before the pane changes.
    // By then the button may be gone or disabled, hence the guarded pointer and the second check.
    QPointer<QToolButton> target(button());
    QTimer::singleShot(0, target, [target] {
        if (target && target->isEnabled())
            target->click();
    });
}
