#pragma once

#include <QAccessibleWidget>

class QAction;
class QMenu;

// A menu on the accessibility bus: a pop-up menu whose children are its
// items, in order. Its name is its title (or the text of the item that opens
// it); the parent of a submenu is that item, whether the submenu was added
// with addMenu() or given to an item with setMenu().
class AccessibleMenu : public QAccessibleWidget {
public:
    explicit AccessibleMenu(QMenu* menu);

    QMenu* menu() const;

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    // Focused only while none of its items is highlighted: the highlighted
    // item has the focus.
    QAccessible::State state() const override;

    // The item of another menu that opens this one; null for a top-level
    // menu.
    static QAction* openingItem(const QMenu* menu);

    // Tells the bus that a menu that has just opened on its own (not from
    // an item) is the window in front, as a desktop menu's window is told
    // when it opens: a screen reader says the menu by its name ("Paste From
    // Clip Set popup menu") before anything in it, and does not cut that
    // short for the field or the item that takes the keyboard next. The
    // toolkit tells nothing when a menu opens, and tells a window's
    // activation only of a window that is a frame, so the menu stands as one
    // for that moment.
    static void tellOpened(QMenu* menu);

private:
    // The widget of an item drawn by a widget that holds controls of its own
    // (a search field): it stands in the menu for the item. Null otherwise.
    QWidget* containedWidget(const QAction* item) const;

    bool m_opening = false;
};

// A title as a screen reader should say it: the "&" that marks a shortcut
// letter gone ("&&" read as "&"), line breaks read as spaces.
QString spokenMenuText(const QString& text);
