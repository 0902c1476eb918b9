/*
 * Accepts an empty field or a whole number from 0 to 500, judged anew on the entire text;
 * validate() never answers Intermediate.
 */
#include "foundation/controls/ClipNoFormatter.h"

#include <QRegularExpression>

ClipNoFormatter::ClipNoFormatter(QObject* parent) : QValidator(parent) {}

bool ClipNoFormatter::isPartialStringValid(const QString& partial)
{
    if (partial.isEmpty())
        return true;
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!integer.match(partial).hasMatch())
        return false;
    bool fits = false;
    const qlonglong value = partial.toLongLong(&fits, 10);
    // "+500" passes, while "501" and "-5" fail. Digits too many for a qlonglong leave fits false.
    return fits && value >= 0 && value < 501;
}

QValidator::State ClipNoFormatter::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}
