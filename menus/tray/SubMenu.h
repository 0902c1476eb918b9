#pragma once

#include <QMenu>

// The menu that holds one clip's action items; it tells whether it is open,
// so the row it belongs to can keep its highlight shown while it is.
class SubMenu : public QMenu {
    Q_OBJECT
public:
    explicit SubMenu(const QString& title = QString(), QWidget* parent = nullptr);

    // True from the moment the menu opens until it has closed (also when it
    // closes because one of its items was chosen).
    bool submenuStatus = false;

Q_SIGNALS:
    void menuClosed();
};
