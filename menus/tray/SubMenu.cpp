/*
 * Tracks opening and closing in submenuStatus, cleared before menuClosed goes out so that
 * listeners read false.
 */
#include "menus/tray/SubMenu.h"

SubMenu::SubMenu(const QString& title, QWidget* parent) : QMenu(title, parent)
{
    connect(this, &QMenu::aboutToShow, this, [this] { submenuStatus = true; });
    connect(this, &QMenu::aboutToHide, this, [this] {
        submenuStatus = false;
        Q_EMIT menuClosed();
    });
}
