#pragma once

#include <QValidator>

// The check of a size field while the user types: an empty field or a whole
// number from 1 to 100 (an optional sign, then digits, nothing else).
class ImageSizeValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    static bool isPartialStringValid(const QString& text);
};
