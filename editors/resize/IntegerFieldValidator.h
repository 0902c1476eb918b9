#pragma once

#include <QValidator>

// The check of the resize dialog's fields while the user types or pastes: an
// empty field, or a whole number of at most five characters (an optional
// "+" or "-", then digits, nothing else).
class IntegerFieldValidator : public QValidator {
    Q_OBJECT
public:
    static constexpr int kMaxCharacters = 5;

    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    static bool isPartialStringValid(const QString& text);
};
