#pragma once

#include <QLineEdit>

// The password form of ShortcutLineEdit: the text is masked and the same
// editing shortcuts are handled by the field itself (copying and cutting a
// masked text does nothing, as in any password field).
class PasswordLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordLineEdit(QWidget* parent = nullptr);

    const Qt::KeyboardModifiers commandKey = Qt::ControlModifier;
    const Qt::KeyboardModifiers commandShiftKey = Qt::ControlModifier | Qt::ShiftModifier;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
