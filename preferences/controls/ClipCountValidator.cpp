/*
 * Binds the whole-number check to 0..kHighest, for the validator and the static test alike.
 */
#include "preferences/controls/ClipCountValidator.h"

ClipCountValidator::ClipCountValidator(QObject* parent) : WholeNumberValidator(0, kHighest, parent)
{}

bool ClipCountValidator::isPartialStringValid(const QString& partial)
{
    return WholeNumberValidator::isPartialStringValid(partial, 0, kHighest);
}
