#include "menus/setpopup/ClipSetPopupMenuHost.h"

#include <QCursor>

CustomMenuHost::CustomMenuHost(const CustomMenuServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{}

CustomMenuHost::~CustomMenuHost()
{
    delete m_menu;
}

void CustomMenuHost::openClipsetMenu(bool copyMenu, std::function<void()> onClosed)
{
    closeClipsetMenu();
    auto* menu = new CustomMenu(m_services, this);
    menu->menuType = copyMenu;
    m_menu = menu;
    connect(menu, &CustomMenu::menuDidEndTracking, this, [this, menu, onClosed] {
        if (m_menu == menu)
            m_menu = nullptr;
        // Later: the chosen item is still being handled.
        menu->deleteLater();
        if (onClosed)
            onClosed();
    });
    menu->showWindow(QCursor::pos());
}

void CustomMenuHost::closeClipsetMenu()
{
    if (m_menu)
        m_menu->dismissMenu();
}
