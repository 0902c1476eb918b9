/*
 * Reads the columns of a result row by type, answering an index outside the row with null, zero or
 * an empty value instead of reaching past the list.
 */
#include "platform/cloud/sql/CloudSqlSession.h"

bool CloudSqlRow::isNull(int column) const
{
    return column < 0 || column >= m_columns.size() ||
           std::holds_alternative<std::monostate>(m_columns.at(column));
}

qint64 CloudSqlRow::integer(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    // get_if converts nothing: a column holding the text "12" reads as 0 here.
    const qint64* value = std::get_if<qint64>(&m_columns.at(column));
    return value ? *value : 0;
}

QString CloudSqlRow::text(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const QString* value = std::get_if<QString>(&m_columns.at(column));
    return value ? *value : QString();
}

QByteArray CloudSqlRow::bytes(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const QByteArray* value = std::get_if<QByteArray>(&m_columns.at(column));
    return value ? *value : QByteArray();
}
