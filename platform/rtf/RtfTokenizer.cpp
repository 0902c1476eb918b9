/*
 * A single cursor, m_pos, moves over bytes the tokenizer doesn't own. atDocumentStart() places it
 * on the opening brace, and next() and plainBytes() both continue from wherever it stands, so
 * calls to them can be mixed. next() leaves everything after a backslash to control(). A token's
 * word is a view into the data, not a copy, so it is valid only as long as the data is.
 */
#include "platform/rtf/RtfTokenizer.h"

#include "platform/rtf/RtfFormat.h"

#include <algorithm>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray& data) : m_data(data.constData()), m_size(data.size())
{}

bool RtfTokenizer::atDocumentStart()
{
    if (m_size - m_pos >= 3 && std::string_view(m_data + m_pos, 3) == "\xEF\xBB\xBF")
        m_pos += 3;
    while (m_pos < m_size && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t' ||
                              m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
        ++m_pos;
    // The cursor stays on the brace, so the first next() returns the document's own GroupOpen.
    // Only the prefix is compared, so "{\rtf1" matches.
    return m_size - m_pos >= 5 && std::string_view(m_data + m_pos, 5) == "{\\rtf";
}

RtfToken RtfTokenizer::next()
{
    RtfToken token;
    while (m_pos < m_size) {
        const char c = m_data[m_pos++];
        switch (c) {
        case '{':
            token.kind = RtfToken::Kind::GroupOpen;
            return token;
        case '}':
            token.kind = RtfToken::Kind::GroupClose;
            return token;
        case '\\':
            // A refused sequence leaves the token untouched, and the loop goes on with the bytes
            // after it.
            if (control(token))
                return token;
            break;
        case '\r':
        case '\n':
            break;
        default:
            token.kind = RtfToken::Kind::Byte;
            token.byte = c;
            return token;
        }
    }
    return token;
}

std::string_view RtfTokenizer::plainBytes()
{
    const qsizetype start = m_pos;
    while (m_pos < m_size) {
        const unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
        // The unsigned comparison keeps bytes from 0x80 up in the run; as signed chars they would
        // count as below 0x20 and end it.
        if (c == '{' || c == '}' || c == '\\' || c < 0x20)
            break;
        ++m_pos;
    }
    return std::string_view(m_data + start, std::size_t(m_pos - start));
}

bool RtfTokenizer::control(RtfToken& token)
{
    if (m_pos >= m_size)
        return false;
    const char first = m_data[m_pos];
    if (!isLetter(first)) {
        ++m_pos;
        if (first == '\'') {
            const int high = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
            const int low = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
            // Only the backslash and the quote are used up here, so the characters after them are
            // read as usual: \'zz gives the text "zz".
            if (high < 0 || low < 0)
                return false;
            m_pos += 2;
            token.kind = RtfToken::Kind::Byte;
            // \'e9 gives 14 * 16 + 9 = 233.
            token.byte = char(high * 16 + low);
            return true;
        }
        token.kind = RtfToken::Kind::ControlSymbol;
        token.byte = first;
        return true;
    }

    const qsizetype wordStart = m_pos;
    while (m_pos < m_size && isLetter(m_data[m_pos]))
        ++m_pos;
    token.word = std::string_view(
        m_data + wordStart,
        std::min<qsizetype>(m_pos - wordStart, RtfLimits::maxControlWordLength + 1));

    bool negative = false;
    // A hyphen is a sign only when a digit follows; in "\b-x" it remains text.
    if (m_pos < m_size && m_data[m_pos] == '-' && m_pos + 1 < m_size &&
        isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_size && isDigit(m_data[m_pos])) {
        token.hasParameter = true;
        // The check stops the value below 10^12, so it can't overflow. Further digits are still
        // passed over, or they would turn up as text.
        if (token.parameter < 100000000000LL)
            token.parameter = token.parameter * 10 + (m_data[m_pos] - '0');
        ++m_pos;
    }
    if (negative)
        token.parameter = -token.parameter;
    // One space belongs to the control word as its delimiter; a second one is text.
    if (m_pos < m_size && m_data[m_pos] == ' ')
        ++m_pos;

    if (token.word == "bin") {
        // Binary data is skipped wherever it stands.
        const long long length = std::max<long long>(token.parameter, 0);
        // Comparing with the bytes left avoids adding a huge length to the position. After "\bin3
        // abc}" the cursor stands on the brace, and a length past the end stops at the end.
        m_pos = length >= m_size - m_pos ? m_size : m_pos + qsizetype(length);
        token.kind = RtfToken::Kind::Binary;
        return true;
    }
    token.kind = RtfToken::Kind::ControlWord;
    return true;
}
