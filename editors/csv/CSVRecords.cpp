/*
 * Splits comma-separated text into records and fields, turns a field into its value and writes a
 * value back as a field. scanCSVRecord() copies no text, it only notes offsets, so csvFieldValue()
 * must be given the same text that was scanned. To walk a text, pass each scan's next as the
 * following from while it lies before the end.
 */
#include "editors/csv/CSVRecords.h"

namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kComma = u',';
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

bool endsUnquotedField(QChar c)
{
    return c == kComma || c == kCR || c == kLF;
}

} // namespace

CSVRecordScan scanCSVRecord(QStringView text, qsizetype from, QList<CSVField>* fields)
{
    CSVRecordScan scan;
    const qsizetype size = text.size();
    qsizetype i = from;
    for (;;) {
        // A record has one field more than it has commas outside quotes: "a," gives [0, 1) and the
        // empty [2, 2), and a blank line gives one empty field.
        CSVField field{i, i, false};
        if (i < size && text[i] == kQuote) {
            field.quoted = true;
            ++i;
            bool closed = false;
            while (i < size) {
                if (text[i] == kQuote) {
                    // The pair is skipped whole, or its first quote would close the field.
                    if (i + 1 < size && text[i + 1] == kQuote) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                scan.unclosedQuote = true;
        }
        // Both kinds of field end here. After a closing quote this takes in what follows, so "a"b
        // is one field of four characters.
        while (i < size && !endsUnquotedField(text[i]))
            ++i;
        field.end = i;
        if (fields)
            fields->append(field);
        if (i < size && text[i] == kComma) {
            ++i;
            continue;
        }
        break;
    }
    scan.end = i;
    if (i < size && text[i] == kCR) {
        ++i;
        if (i < size && text[i] == kLF)
            ++i;
    } else if (i < size && text[i] == kLF) {
        ++i;
    }
    scan.next = i;
    return scan;
}

QString csvFieldValue(QStringView text, const CSVField& field)
{
    if (!field.quoted)
        return text.sliced(field.start, field.end - field.start).toString();
    QString value;
    value.reserve(field.end - field.start);
    qsizetype i = field.start + 1;
    while (i < field.end) {
        // Follows the scan's quote rules: "x""y"z gives x"yz, the tail after the closing quote
        // being copied as it stands.
        if (text[i] == kQuote) {
            if (i + 1 < field.end && text[i + 1] == kQuote) {
                value += QChar(kQuote);
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        value += text[i];
        ++i;
    }
    value += text.sliced(i, field.end - i);
    return value;
}

QString csvFieldText(const QString& value, bool quoted)
{
    const bool needsQuotes = value.contains(QChar(kQuote)) || value.contains(QChar(kComma)) ||
                             value.contains(QChar(kCR)) || value.contains(QChar(kLF));
    if (!quoted && !needsQuotes)
        return value;
    QString escaped = value;
    // Doubling comes before the outer quotes are added, so a"b is written as "a""b".
    escaped.replace(QChar(kQuote), QStringLiteral("\"\""));
    return QChar(kQuote) + escaped + QChar(kQuote);
}
