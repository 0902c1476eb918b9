/*
 * Puts a row's spoken name together and carries out its two actions, using what the derived row
 * supplies through number, shownText, paste and openActionMenu. doAction only posts the work; the
 * posted call then looks the row's interface up again before using it.
 */
#include "menus/common/AccessibleClipRow.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTimer>

AccessibleClipRow::AccessibleClipRow(QWidget* row) : QAccessibleWidget(row, QAccessible::MenuItem)
{}

QString AccessibleClipRow::pictureText(const QSize& size)
{
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("Picture");
    return QStringLiteral("Picture, %1 \u00D7 %2").arg(size.width()).arg(size.height());
}

void AccessibleClipRow::highlightFirstItem(QMenu* menu)
{
    if (!menu || !menu->isVisible())
        return;
    for (QAction* item : menu->actions()) {
        // Separators and hidden or disabled items are passed over; if nothing else is left, no
        // item is highlighted.
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            menu->setActiveAction(item);
            return;
        }
    }
}

QString AccessibleClipRow::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    QString shown = number();
    // Trailing dots go before the join, so "3." and "harbour lantern" give "3. harbour lantern"
    // and not "3.. harbour lantern". If either part is empty, the other stands alone without the
    // separator.
    while (shown.endsWith(QLatin1Char('.')))
        shown.chop(1);
    const QString rest = shownText();
    if (shown.isEmpty())
        return rest;
    return rest.isEmpty() ? shown : shown + QStringLiteral(". ") + rest;
}

QStringList AccessibleClipRow::actionNames() const
{
    return {pressAction(), showMenuAction()};
}

void AccessibleClipRow::doAction(const QString& actionName)
{
    const bool press = actionName == pressAction();
    if (!press && actionName != showMenuAction())
        return;
    // The row is also the timer's context, so the call is dropped if the row is deleted first.
    QPointer<QWidget> row(widget());
    // The interface may be gone by then (its row deleted); the row is asked
    // for it again.
    QTimer::singleShot(0, row, [row, press] {
        auto* self = row ? dynamic_cast<AccessibleClipRow*>(
                               QAccessible::queryAccessibleInterface(row.data()))
                         : nullptr;
        if (!self)
            return;
        if (press)
            self->paste();
        else
            self->openActionMenu();
    });
}

QStringList AccessibleClipRow::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction())
        return {QStringLiteral("Return")};
    if (actionName == showMenuAction())
        return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
    return {};
}
