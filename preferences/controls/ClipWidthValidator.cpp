/*
 * Sets the whole-number range to 0..kWidest, for typing and the static test alike.
 */
#include "preferences/controls/ClipWidthValidator.h"

ClipWidthValidator::ClipWidthValidator(QObject* parent) : WholeNumberValidator(0, kWidest, parent)
{}

bool ClipWidthValidator::isPartialStringValid(const QString& partial)
{
    return WholeNumberValidator::isPartialStringValid(partial, 0, kWidest);
}
