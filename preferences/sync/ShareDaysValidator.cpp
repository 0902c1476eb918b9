/*
 * Binds the general whole-number validator to the 1 to 300 day range, for typing and for direct
 * checks.
 */
#include "preferences/sync/ShareDaysValidator.h"

ShareDaysValidator::ShareDaysValidator(QObject* parent)
    : WholeNumberValidator(kFewestDays, kMostDays, parent)
{}

bool ShareDaysValidator::isPartialStringValid(const QString& partial)
{
    return WholeNumberValidator::isPartialStringValid(partial, kFewestDays, kMostDays);
}
