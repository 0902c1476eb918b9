#include "preferences/controls/ClipWidthValidator.h"

ClipWidthFormatter::ClipWidthFormatter(QObject* parent) : WholeNumberFormatter(0, kWidest, parent)
{}

bool ClipWidthFormatter::isPartialStringValid(const QString& partial)
{
    return WholeNumberFormatter::isPartialStringValid(partial, 0, kWidest);
}
