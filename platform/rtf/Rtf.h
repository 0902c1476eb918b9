#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

// RTF as the rest of the system meets it: clip titles, plain-text pastes,
// transforms and previews take its characters; editors and append mode read
// it into a QTextDocument and write it back. RTF comes from other programs
// and is read as hostile input: sizes and nesting are bounded and nothing in
// it is ever run or fetched.
class Rtf {
public:
    // The characters of the document: paragraphs end in "\n", line breaks
    // are "\n", tabs stay. Nothing when the data is not RTF or is beyond the
    // reader's limits.
    static std::optional<QString> plainText(const QByteArray& rtf);

    // Replaces the document's content with the RTF's text and formatting.
    // False, with the document unchanged, when the data does not read.
    static bool read(const QByteArray& rtf, QTextDocument* document);

    // The whole document as RTF (no document attributes beyond the font and
    // colour tables).
    static QByteArray write(const QTextDocument& document);
    // A text without attributes as RTF (12 points, as RTF's default).
    static QByteArray fromPlainText(const QString& text);
};
