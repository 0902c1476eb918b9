/*
 * Names a notice by the accessible name set on it, or by its own text when there is none; other
 * texts come from the base class.
 */
#include "foundation/accessibility/AccessibleNotice.h"

#include "foundation/accessibility/SpokenNotice.h"

AccessibleNotice::AccessibleNotice(SpokenNotice* notice)
    : QAccessibleWidget(notice, QAccessible::Notification)
{}

QString AccessibleNotice::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const QString own = widget()->accessibleName();
    return own.isEmpty() ? static_cast<const SpokenNotice*>(widget())->text() : own;
}
