#pragma once

#include "menus/common/ClipMenuServices.h"

#include <QList>
#include <QMenu>
#include <QPointer>

// A menu that keeps every item added to it and puts them back each time it
// opens, and forgets them all when it closes: its content lives for one
// opening. The main controller keeps one; the global key monitor looks
// through its rows for the highlighted one.
class Menu : public QMenu {
    Q_OBJECT
public:
    // Hooks: the hot keys the menu gives back and the Clip Sets submenu it
    // empties when it closes; null: it only clears menuStatus.
    explicit Menu(const QString& title = QString(), ClipMenuHooks* hooks = nullptr,
                  QWidget* parent = nullptr);

    // Every item added, in order.
    QList<QPointer<QAction>> allItems;
    // True while the menu is open.
    bool menuStatus = false;
    // The Clip Sets submenu emptied when the menu closes.
    QPointer<QMenu> clipSetsSubmenu;

    void menuAboutToShow();
    void menuClosed();
    // Shows the highlight on the highlighted row (or the first highlightable
    // one) and highlights it.
    void refreshHighlight();
    void highlightFirstItem(QAction* item);

protected:
    void actionEvent(QActionEvent* event) override;

private:
    ClipMenuHooks* m_hooks;
    bool m_restoring = false;
};

// The items a menu can highlight, in menu order: not separators, enabled, and
// with a tag of 0 or more.
QList<QAction*> highlightableItems(const QMenu* menu);
