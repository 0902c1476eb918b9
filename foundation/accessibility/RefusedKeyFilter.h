#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;

// A key whose character a field's validator refuses (a letter in a number
// field) is refused before the field takes it, and changes nothing. The
// toolkit lets the field take it: the field removes its chosen text and
// tells the bus so, inserts the character, finds the result refused and
// puts its text back without a word, and a screen reader said "Selection
// deleted." of a field that still held its text. The field tells what it
// always tells of a refusal (inputRejected()).
class RefusedKeyFilter : public QObject {
public:
    // Refuses such keys in every field of the application from now on.
    // Called once, after the QApplication is made.
    static void install();

    // Whether the field's validator would refuse the text the key types
    // there now, in place of its chosen text or at its caret; false for a
    // key that types nothing, and for a field with no validator or one whose
    // text is refused already (the toolkit takes any key then).
    static bool refuses(const QLineEdit* field, const QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RefusedKeyFilter(QObject* parent);
};
