#pragma once

// Internal to the RTF reader: cuts a document into group braces, control
// words and symbols, and text bytes.

#include <QByteArray>

#include <string_view>

struct RtfToken {
    enum class Kind {
        End,
        GroupOpen,
        GroupClose,
        ControlWord,
        ControlSymbol,
        // \binN with its N bytes of data, which are skipped.
        Binary,
        // A byte of text, as it stands or written \'hh.
        Byte,
    };

    Kind kind = Kind::End;
    // ControlWord: the word, cut short past the longest keyword so that an
    // over-long word stays unknown.
    std::string_view word;
    bool hasParameter = false;
    long long parameter = 0;
    // Byte: the byte; ControlSymbol: the symbol after the backslash.
    char byte = 0;
};

// Reads tokens from data that outlives it. Line ends in the data are not
// text and are passed over; a malformed \'hh or a backslash at the very end
// gives no token.
class RtfTokenizer {
public:
    explicit RtfTokenizer(const QByteArray& data);

    // Passes over a byte-order mark and blank space; true when the document
    // opens there ("{\rtf").
    bool atDocumentStart();
    // The next token; Kind::End at the end of the data.
    RtfToken next();
    // The text bytes from here to the next brace, backslash or control
    // character (line ends and tabs included), taken at once; empty when a
    // token of another kind comes first. The same bytes next() would give
    // one by one.
    std::string_view plainBytes();

private:
    // After a backslash; false when it makes no token.
    bool control(RtfToken& token);

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};
