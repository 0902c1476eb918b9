/*
 * Turns the toolkit's accessibility updates into text lines while an AccessibleEvents object
 * lives. Qt takes a plain function as its update handler, so the handler and the object share a
 * file-level pointer to the list: set means recording, null means not. The destructor puts the
 * earlier handler back before it clears the pointer.
 */
#include "AccessibleEvents.h"

#include <QAccessible>

namespace {

QStringList* recorded = nullptr;
QAccessible::UpdateHandler previousHandler = nullptr;

void record(QAccessibleEvent* event)
{
    if (!recorded)
        return;
    QAccessibleInterface* source = event->accessibleInterface();
    if (!source)
        return;
    // Updates of other kinds are dropped, and a shown object counts only when its role is
    // Notification.
    if (event->type() == QAccessible::Focus) {
        *recorded << QStringLiteral("focus %1 %2")
                         .arg(AccessibleEvents::roleName(source->role()),
                              source->text(QAccessible::Name));
    } else if (event->type() == QAccessible::ObjectShow &&
               source->role() == QAccessible::Notification) {
        *recorded << QStringLiteral("notice %1").arg(source->text(QAccessible::Name));
    }
}

} // namespace

AccessibleEvents::AccessibleEvents()
{
    // Static, so the list outlives the object; each new object first empties what the last one
    // left.
    static QStringList lines;
    lines.clear();
    recorded = &lines;
    // The earlier handler gets no updates meanwhile; it is only kept for the destructor.
    previousHandler = QAccessible::installUpdateHandler(record);
    QAccessible::setActive(true);
}

AccessibleEvents::~AccessibleEvents()
{
    QAccessible::setActive(false);
    QAccessible::installUpdateHandler(previousHandler);
    recorded = nullptr;
}

QStringList AccessibleEvents::lines() const
{
    return recorded ? *recorded : QStringList();
}

void AccessibleEvents::clear()
{
    if (recorded)
        recorded->clear();
}

QString AccessibleEvents::roleName(int role)
{
    switch (QAccessible::Role(role)) {
    case QAccessible::MenuItem:
        return QStringLiteral("menu item");
    case QAccessible::PopupMenu:
        return QStringLiteral("popup menu");
    case QAccessible::ListItem:
        return QStringLiteral("list item");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::EditableText:
        return QStringLiteral("text");
    case QAccessible::PageTab:
        return QStringLiteral("page tab");
    case QAccessible::PushButton:
        return QStringLiteral("push button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::Notification:
        return QStringLiteral("notification");
    case QAccessible::Window:
        return QStringLiteral("frame");
    default:
        // A role without a word here comes out in decimal: Slider, 0x33, gives "51".
        return QString::number(role);
    }
}
