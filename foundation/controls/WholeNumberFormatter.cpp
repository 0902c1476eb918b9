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
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!integer.match(partial).hasMatch())
        return false;
    bool fits = false;
    const qlonglong value = partial.toLongLong(&fits, 10);
    return fits && value >= lowest && value <= highest;
}

QValidator::State WholeNumberFormatter::validate(QString& input, int&) const
{
    return isPartialStringValid(input, m_lowest, m_highest) ? Acceptable : Invalid;
}
