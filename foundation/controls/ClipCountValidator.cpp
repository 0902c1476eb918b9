/*
 * Gives the base class one range, 0 to kHighest, for construction and for the partial-text check.
 */
#include "foundation/controls/ClipCountValidator.h"

ClipNoFormatter::ClipNoFormatter(QObject* parent) : WholeNumberFormatter(0, kHighest, parent) {}

bool ClipNoFormatter::isPartialStringValid(const QString& partial)
{
    return WholeNumberFormatter::isPartialStringValid(partial, 0, kHighest);
}
