/*
 * Opens one pop-up menu at a time, made new for each opening and remembered in m_menu until its
 * menuFinished handler drops it and calls the opener back.
 */
#include "menus/setpopup/ClipSetPopupMenuHost.h"

#include <QCursor>

ClipSetPopupMenuHost::ClipSetPopupMenuHost(const ClipSetPopupMenuServices& services,
                                           QObject* parent)
    : QObject(parent), m_services(services)
{}

ClipSetPopupMenuHost::~ClipSetPopupMenuHost()
{
    delete m_menu;
}

void ClipSetPopupMenuHost::openClipSetMenu(bool copyMenu, std::function<void()> onClosed)
{
    closeClipSetMenu();
    auto* menu = new ClipSetPopupMenu(m_services, this);
    menu->menuType = copyMenu;
    m_menu = menu;
    connect(menu, &ClipSetPopupMenu::menuFinished, this, [this, menu, onClosed] {
        if (m_menu == menu)
            m_menu = nullptr;
        // Later: the chosen item is still being handled.
        menu->deleteLater();
        if (onClosed)
            onClosed();
    });
    // Comes last: a menu with nothing to show ends at once, so the handler must already be
    // connected.
    menu->showWindow(QCursor::pos());
}

void ClipSetPopupMenuHost::closeClipSetMenu()
{
    if (m_menu)
        m_menu->dismissMenu();
}
