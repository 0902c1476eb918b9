#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

// One item of a menu on the accessibility bus, with the text it shows as its
// name, its state (highlighted: selected, and focused unless the keyboard is
// in a field of the menu; disabled; checked; with a submenu: expandable,
// expanded while it is open) and its default action.
// Choosing it through the action does what choosing it from the keyboard
// does: the item is highlighted and Return pressed, so the menu closes
// before the item's command runs. An item with a submenu opens it with its
// first item highlighted.
//
// A row drawn by a widget of its own (a QWidgetAction) whose accessible
// interface has the role MenuItem speaks for itself: its name, description
// and actions are the widget's (a clip row's number and text, its paste and
// its action menu), the state stays the item's.
class AccessibleMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit AccessibleMenuItem(QAction* action);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    QAction* action() const { return m_action; }
    // The menu the item is in (the one showing, when it is in several).
    QMenu* menu() const;

    // The menu a QAction is in; null when it is in none.
    static QMenu* menuOf(const QAction* action);
    // The widget that shows a QWidgetAction in the menu; null for other
    // items.
    static QWidget* rowWidget(const QAction* action, const QMenu* menu);
    // The accessible interface of a row widget that speaks for its item
    // (role MenuItem); null otherwise.
    static QAccessibleInterface* rowSpeaker(const QAction* action, const QMenu* menu);
    // Highlights the item and chooses it as Return does, once the event
    // loop is free again (a command may open a window or a modal dialog,
    // which must not hold up the caller's request).
    static void chooseLater(QAction* action);

private:
    QAccessibleInterface* speaker() const;

    QPointer<QAction> m_action;
};
