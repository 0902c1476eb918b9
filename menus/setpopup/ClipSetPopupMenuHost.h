#pragma once

#include "menus/setpopup/ClipSetPopupMenu.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Keeps the open pop-up clip-set menu (one at a time) for the shell, which
// opens it on the group hot keys: a new menu at the mouse for each opening,
// dropped when it ends, and the opener told once, whichever way it ended.
class ClipSetPopupMenuHost : public QObject {
    Q_OBJECT
public:
    explicit ClipSetPopupMenuHost(const ClipSetPopupMenuServices& services,
                                  QObject* parent = nullptr);
    ~ClipSetPopupMenuHost() override;

    // Opens the copy (true) or paste (false) menu at the mouse pointer;
    // onClosed runs once when it has ended (at once, after this call, when
    // there is nothing to show). A menu still open is closed first.
    void openClipSetMenu(bool copyMenu, std::function<void()> onClosed);
    // Closes the open menu, if any.
    void closeClipSetMenu();

    // The open menu; null when none is open.
    ClipSetPopupMenu* clipSetPopupMenu() const { return m_menu; }

private:
    ClipSetPopupMenuServices m_services;
    QPointer<ClipSetPopupMenu> m_menu;
};
