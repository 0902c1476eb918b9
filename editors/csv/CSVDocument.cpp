/*
 * Keeps a CSV file as its decoded text plus the position where each non-empty record starts.
 * fromBytes() finds those positions once, and row() and setValue() scan a single record again from
 * there. An edit replaces characters in the text, so the later positions must move with it.
 */
#include "editors/csv/CSVDocument.h"

#include "editors/csv/CSVRecords.h"

#include <QFile>

namespace {

QStringList fieldValues(QStringView text, const QList<CSVField>& fields, qsizetype limit)
{
    QStringList values;
    const qsizetype count = std::min(fields.size(), limit);
    values.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        values.append(csvFieldValue(text, fields[i]));
    return values;
}

} // namespace

CSVDocument CSVDocument::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CSVDocument();
    return fromBytes(file.readAll());
}

CSVDocument CSVDocument::fromBytes(const QByteArray& bytes)
{
    CSVDocument document;
    document.m_text = decodeCSVText(bytes);
    // The first reason found is kept; an unclosed quote doesn't replace it.
    if (!document.m_text.canBeWritten())
        document.m_lock = Lock::unknownEncoding;

    const QStringView text(document.m_text.text);
    qsizetype position = 0;
    while (position < text.size()) {
        const CSVRecordScan scan = scanCSVRecord(text, position);
        if (scan.unclosedQuote && document.m_lock == Lock::none)
            document.m_lock = Lock::unclosedQuote;
        // An empty line ends where it starts. It gets no entry, and the scan moves on to the next
        // line.
        if (scan.end > position)
            document.m_recordStarts.push_back(position);
        position = scan.next;
    }
    if (!document.m_recordStarts.empty()) {
        QList<CSVField> fields;
        scanCSVRecord(text, document.m_recordStarts.front(), &fields);
        document.m_headers = fieldValues(text, fields, fields.size());
    }
    return document;
}

qsizetype CSVDocument::rowCount() const
{
    // The first record is the header, so it isn't counted.
    return m_recordStarts.empty() ? 0 : qsizetype(m_recordStarts.size()) - 1;
}

QStringList CSVDocument::row(qsizetype index) const
{
    if (index < 0 || index >= rowCount())
        return QStringList();
    QList<CSVField> fields;
    scanCSVRecord(m_text.text, recordStart(index), &fields);
    return fieldValues(m_text.text, fields, m_headers.size());
}

bool CSVDocument::setValue(qsizetype row, qsizetype column, const QString& value)
{
    if (!isEditable() || row < 0 || row >= rowCount() || column < 0 || column >= m_headers.size())
        return false;
    const QStringView text(m_text.text);
    QList<CSVField> fields;
    const CSVRecordScan scan = scanCSVRecord(text, recordStart(row), &fields);
    const QString current =
        column < fields.size() ? csvFieldValue(text, fields[column]) : QString();
    if (current == value)
        return false;

    // A missing field is inserted at the end of the record and replaces nothing.
    qsizetype at = scan.end;
    qsizetype length = 0;
    QString replacement;
    if (column < fields.size()) {
        const CSVField& field = fields[column];
        at = field.start;
        length = field.end - field.start;
        // A line of one empty field would be an empty line, which is no row.
        const bool quoted = field.quoted || (fields.size() == 1 && value.isEmpty());
        replacement = csvFieldText(value, quoted);
    } else {
        // In the line "a,b", setting column 3 needs 3 - 2 + 1 = 2 commas and gives "a,b,,x".
        replacement = QString(column - fields.size() + 1, u',') + csvFieldText(value, false);
    }
    // The view named text still refers to the old characters, so nothing may read it after this.
    m_text.text.replace(at, length, replacement);
    const qsizetype shift = replacement.size() - length;
    // Row 0 starts at index 1 and keeps its start, so the shift begins at index 2. Replacing "ab"
    // with "abcde" moves each later record by 3.
    for (size_t i = size_t(row) + 2; i < m_recordStarts.size(); ++i)
        m_recordStarts[i] += shift;
    return true;
}
