/*
 * Checks the text of a number field in two steps: a static parser turns an optionally signed run
 * of digits into a 64-bit value, and the range test then compares it with inclusive bounds.
 */
#include "foundation/controls/WholeNumberFormatter.h"

#include <QRegularExpression>

WholeNumberFormatter::WholeNumberFormatter(qint64 lowest, qint64 highest, QObject* parent)
    : QValidator(parent), m_lowest(lowest), m_highest(highest)
{}

bool WholeNumberFormatter::isPartialStringValid(const QString& partial, qint64 lowest,
                                                qint64 highest)
{
    if (partial.isEmpty())
        return true;
    const std::optional<qint64> value = wholeNumber(partial);
    return value && *value >= lowest && *value <= highest;
}

std::optional<qint64> WholeNumberFormatter::wholeNumber(const QString& text)
{
    // \A and \z tie the pattern to the whole text, so surrounding spaces, which toLongLong() would
    // skip, are refused here.
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool fits = false;
    const qlonglong value = text.toLongLong(&fits, 10);
    if (!fits)
        return std::nullopt;
    return value;
}

QValidator::State WholeNumberFormatter::validate(QString& input, int&) const
{
    return isPartialStringValid(input, m_lowest, m_highest) ? Acceptable : Invalid;
}
