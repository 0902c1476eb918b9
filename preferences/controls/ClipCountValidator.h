#pragma once

#include "foundation/controls/WholeNumberValidator.h"

// The clip-count field's validator: lets it hold only a whole number from 0
// to 500, or nothing. Anything else is refused and leaves the field's text
// as it was.
class ClipCountValidator : public WholeNumberValidator {
    Q_OBJECT
public:
    explicit ClipCountValidator(QObject* parent = nullptr);

    // Empty, or an optional "+"/"-" and decimal digits only, within the 64-bit
    // range, with a value from 0 to 500 ("+7" and "-0" pass; " 7", "1.5",
    // "12a", "501" and "-1" do not).
    static bool isPartialStringValid(const QString& partial);

    static constexpr qint64 kHighest = 500;
};
