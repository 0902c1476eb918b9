#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The comma-separated format as RFC 4180 writes it and Python's csv module
// reads it: a field that begins with a double quote runs to the next lone
// double quote ("" stands for one), and may hold commas and line breaks; a
// record ends at CR, LF or CR LF outside quotes. Characters after a closing
// quote belong to the field, and a quote inside an unquoted field is data.

// One field as it stands in the text: [start, end) covers its characters,
// quotes included.
struct CSVField {
    qsizetype start = 0;
    qsizetype end = 0;
    bool quoted = false;
};

struct CSVRecordScan {
    qsizetype end = 0;  // where the record's characters end, before its line break
    qsizetype next = 0; // where the next record begins
    bool unclosedQuote = false;
};

// Reads the record that begins at `from` (before the end of the text); its
// fields are appended to `fields` when given.
CSVRecordScan scanCSVRecord(QStringView text, qsizetype from, QList<CSVField>* fields = nullptr);

// The value a field stands for.
QString csvFieldValue(QStringView text, const CSVField& field);

// A value as a field is written: between quotes when `quoted` or when it
// holds a comma, a quote or a line break.
QString csvFieldText(const QString& value, bool quoted);
