#pragma once

#include <QAccessibleApplication>

// The application as the accessibility bus sees it. Qt leaves pop-up
// windows out of the application's children, so an open menu could only be
// met through its focus events, never by walking the tree; here an open
// top-level menu (the tray menu, a pop-up clip-set menu, a clip's action
// menu) is a child of the application, as the menus of other toolkits are.
// A submenu stays the child of the item that opens it.
class AccessibleApplication : public QAccessibleApplication {
public:
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* child(int index) const override;

private:
    QObjectList topLevelObjects() const;
};
