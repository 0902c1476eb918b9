#pragma once

#include <QAccessibleWidget>

#include <functional>

class QLineEdit;

// A one-line field on the accessibility bus, as the toolkit gives it (an
// editable text with its caret, selection and text by characters, words and
// lines; a password field's text stays hidden), except for its text
// attributes: the whole text is one run of them, as a GTK entry tells it.
// The toolkit answered each offset with a run that ends where it begins,
// and a screen reader that reads a field by its runs (Orca, as it takes the
// focus) read all but its last character ("rocke" for "rocket").
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* field() const;
    // Whether the text may be told: a password field's is not.
    bool showsText() const;
    // What `read` gives of the text around the offset (-2: the caret), or
    // nothing (offsets -1) for a text that is not told.
    QString textAround(int offset, int* startOffset, int* endOffset,
                       const std::function<QString(int at)>& read) const;
};
