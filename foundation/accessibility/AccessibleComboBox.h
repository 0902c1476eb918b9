#pragma once

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>
#include <QPointer>

class QComboBox;

// A pop-up (a combo box that is not editable) on the accessibility bus, as
// a screen reader reads one: named by its current item, as the toolkit
// names it, with that item also as its text (all of it selected), where a
// screen reader looks for the value it speaks after the label; a new item
// is told as new text, which is spoken while the pop-up has the focus. Its
// list is its child; when the list opens, the item it shows highlighted is
// told to have the focus once the list has taken it. The toolkit's own
// interface has no text, so a screen reader said the label and "combo box"
// and never the value.
class AccessibleComboBox : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleComboBox(QComboBox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // The text: the current item's.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* box() const;
    QString value() const;
};
