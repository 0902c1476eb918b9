/*
 * Accepts or refuses a field's whole text at each edit, with no state between: a lone sign is
 * refused, "-1234" passes, and "-12345", six characters, does not.
 */
#include "editors/resize/IntegerFieldValidator.h"

#include <QRegularExpression>

bool IntegerFieldValidator::isPartialStringValid(const QString& text)
{
    if (text.isEmpty())
        return true;
    if (text.size() > kMaxCharacters)
        return false;
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    return wholeNumber.match(text).hasMatch();
}

QValidator::State IntegerFieldValidator::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
