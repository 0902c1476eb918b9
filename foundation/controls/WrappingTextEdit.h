#pragma once

#include <QPlainTextEdit>

class ZiriTextField;

// The text view inside a ZiriTextField: Return commits instead of starting a
// new line (Shift+Return still inserts a line break), and taking the focus
// selects the whole text.
class CustomNSTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CustomNSTextView(ZiriTextField* field);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    ZiriTextField* m_field;
};
