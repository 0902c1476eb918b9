/*
 * Decides whether the text of a number field may stand: empty text passes, and otherwise the
 * parsed 64-bit value must lie within inclusive bounds.
 */
#include "foundation/controls/WholeNumberValidator.h"

#include <QRegularExpression>

WholeNumberValidator::WholeNumberValidator(qint64 lowest, qint64 highest, QObject* parent)
    : QValidator(parent), m_lowest(lowest), m_highest(highest)
{}

bool WholeNumberValidator::isPartialStringValid(const QString& partial, qint64 lowest,
                                                qint64 highest)
{
    if (partial.isEmpty())
        return true;
    const std::optional<qint64> value = wholeNumber(partial);
    return value && *value >= lowest && *value <= highest;
}

std::optional<qint64> WholeNumberValidator::wholeNumber(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool fits = false;
    const qlonglong value = text.toLongLong(&fits, 10);
    // Digits alone do not guarantee a value: 9223372036854775808, one above the largest qint64,
    // matches the pattern but does not fit.
    if (!fits)
        return std::nullopt;
    return value;
}

QValidator::State WholeNumberValidator::validate(QString& input, int&) const
{
    // Intermediate is not among the answers, so text outside the range is refused outright.
    return isPartialStringValid(input, m_lowest, m_highest) ? Acceptable : Invalid;
}
