/*
 * Accepts or refuses a size field's whole text on each change, with no intermediate state.
 */
#include "editors/clipview/ImageSizeValidator.h"

#include <QRegularExpression>

bool ImageSizeValidator::isPartialStringValid(const QString& text)
{
    if (text.isEmpty())
        return true;
    // The pattern lets a sign and leading zeros through, so "+007" passes as 7, while "-5" fails
    // the range check below.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    if (!wholeNumber.match(text).hasMatch())
        return false;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // A number too long to read is far above 100.
    return ok && value >= 1 && value <= 100;
}

QValidator::State ImageSizeValidator::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
