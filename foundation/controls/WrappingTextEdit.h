#pragma once

#include <QPlainTextEdit>

class WrappingTextField;

// The text view inside a WrappingTextField: Return commits instead of starting a
// new line (Shift+Return still inserts a line break), and taking the focus
// selects the whole text.
class WrappingTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit WrappingTextEdit(WrappingTextField* field);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    WrappingTextField* m_field;
};
