#pragma once

#include <QLineEdit>

// A text field that handles the standard editing shortcuts (Ctrl+X, C, V, Z,
// A and Ctrl+Shift+Z) itself, ahead of any application shortcut of the same
// keys.
class ShortcutLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ShortcutLineEdit(QWidget* parent = nullptr);

    // The exact modifier sets that select the shortcuts (Command → Ctrl).
    const Qt::KeyboardModifiers commandKey = Qt::ControlModifier;
    const Qt::KeyboardModifiers commandShiftKey = Qt::ControlModifier | Qt::ShiftModifier;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
