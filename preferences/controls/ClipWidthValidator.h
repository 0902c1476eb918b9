#pragma once

#include "foundation/controls/WholeNumberValidator.h"

// The clips-width field's validator: nothing, or a whole number from 0 to
// 770, may be typed ("771", "-1", "12a" and numbers past the 64-bit range
// are refused as they are typed). Whether the width is wide enough is
// checked when editing ends.
class ClipWidthValidator : public WholeNumberValidator {
    Q_OBJECT
public:
    explicit ClipWidthValidator(QObject* parent = nullptr);

    static bool isPartialStringValid(const QString& partial);

    static constexpr qint64 kWidest = 770;
};
