#pragma once

#include "foundation/controls/WholeNumberValidator.h"

// The shared-link days field's validator: nothing, or a whole number of days
// from 1 to 300, may be typed ("0", "301", "-5", "1a" and " 12" are refused
// as they are typed).
class ShareDaysValidator : public WholeNumberValidator {
    Q_OBJECT
public:
    static constexpr qint64 kFewestDays = 1;
    static constexpr qint64 kMostDays = 300;

    explicit ShareDaysValidator(QObject* parent = nullptr);

    static bool isPartialStringValid(const QString& partial);
};
