#pragma once

#include "editors/csv/CSVText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// A CSV file as the grid shows it: the first line that is not empty names
// the columns, every further one is a row; empty lines are skipped. The file's
// text is kept whole, so that changing one value rewrites only that field and
// every other byte stays as it was (empty lines, fields beyond the last
// column, quoting, line breaks, the byte-order mark). Columns are kept by
// position: two equal column names are two columns.
//
// Rows are read from the text when asked for, so a large file costs little
// more than its text.
class CSVDocument {
public:
    // Why the document can only be read.
    enum class Lock { none, unknownEncoding, unclosedQuote };

    CSVDocument() = default;
    // An unreadable file gives an empty document.
    static CSVDocument read(const QString& path);
    static CSVDocument fromBytes(const QByteArray& bytes);

    const QStringList& headers() const { return m_headers; }
    qsizetype rowCount() const;
    // The row's values by column, as many as its line has (fields beyond the
    // last column left out).
    QStringList row(qsizetype index) const;

    Lock lock() const { return m_lock; }
    bool isEditable() const { return m_lock == Lock::none; }

    // Sets one value; a column the row's line has no field for is added with
    // empty fields before it. Returns false when nothing changed (the same
    // value, a row or column out of range, or a locked document).
    bool setValue(qsizetype row, qsizetype column, const QString& value);

    // The file's bytes in its own encoding (empty when locked).
    QByteArray bytes() const { return isEditable() ? encodeCSVText(m_text) : QByteArray(); }

private:
    qsizetype recordStart(qsizetype row) const { return m_recordStarts[size_t(row) + 1]; }

    CSVText m_text;
    // Where each non-empty record begins: the header line first.
    std::vector<qsizetype> m_recordStarts;
    QStringList m_headers;
    Lock m_lock = Lock::none;
};
