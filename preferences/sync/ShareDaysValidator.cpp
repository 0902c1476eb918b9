#include "preferences/sync/ShareDaysValidator.h"

FileSharingFormatter::FileSharingFormatter(QObject* parent)
    : WholeNumberFormatter(kFewestDays, kMostDays, parent)
{}

bool FileSharingFormatter::isPartialStringValid(const QString& partial)
{
    return WholeNumberFormatter::isPartialStringValid(partial, kFewestDays, kMostDays);
}
