/*
 * Walks the tree of accessible interfaces below a widget, depth first, and writes a line for each
 * control that lacks a name or has a role the bus cannot express. The role decides which test
 * applies and whether the walk goes on into the children.
 */
#include "AccessibleNames.h"

#include <QAccessible>
#include <QWidget>

namespace {

QString roleName(QAccessible::Role role)
{
    // Hexadecimal without a prefix, which the message adds: PushButton gives "2b" and is printed
    // as 0x2b.
    return QString::number(int(role), 16);
}

// ComboBox is left out on purpose: its name is its current text, so collect() tests it another
// way.
bool needsName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The roles the accessibility bus can only call "unknown".
bool isUnknownOnTheBus(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Grip:
    case QAccessible::Sound:
    case QAccessible::Cursor:
    case QAccessible::Caret:
    case QAccessible::Indicator:
    case QAccessible::Clock:
    case QAccessible::NoRole:
        return true;
    default:
        return role >= QAccessible::UserRole;
    }
}

void collect(QAccessibleInterface* node, QStringList& found, int depth)
{
    // An invisible node ends its whole branch, so children of a hidden page are not reported. The
    // depth limit bounds the recursion: the root is at 0, and nodes deeper than 40 are not read.
    if (!node || depth > 40 || node->state().invisible)
        return;
    const QAccessible::Role role = node->role();
    const QString name = node->text(QAccessible::Name);
    // A combo box passes with a label related to it or with an accessible name set on its widget.
    // One that is not backed by a widget can pass by its label alone.
    bool nameless = false;
    if (needsName(role))
        nameless = name.isEmpty();
    else if (role == QAccessible::ComboBox)
        nameless = node->relations(QAccessible::Label).isEmpty() &&
                   (!node->object() || !node->object()->isWidgetType() ||
                    static_cast<QWidget*>(node->object())->accessibleName().isEmpty());
    if (nameless || isUnknownOnTheBus(role)) {
        QAccessibleInterface* parent = node->parent();
        found << QStringLiteral("role 0x%1 (%2) under role 0x%3 '%4'")
                     .arg(roleName(role),
                          node->object()
                              ? QString::fromLatin1(node->object()->metaObject()->className())
                              : QString(),
                          parent ? roleName(parent->role()) : QString(),
                          parent ? parent->text(QAccessible::Name) : QString());
    }
    // The cells of a table or a tree are named by their text.
    if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), found, depth + 1);
}

} // namespace

QStringList namelessControls(QWidget* root)
{
    QStringList found;
    // Without an interface for the root the walk ends at once and the list stays empty.
    collect(QAccessible::queryAccessibleInterface(root), found, 0);
    return found;
}
