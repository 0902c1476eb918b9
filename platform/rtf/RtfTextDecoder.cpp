/*
 * Bytes become UTF-16 through ICU converters, opened once per code page and kept until the
 * destructor closes them. decodeText() takes plain ASCII as it stands and hands the rest to
 * decode(), which sends Symbol bytes through a fixed mapping and other bytes through ICU. When a
 * code page has no converter, 1252 stands in, and after that Latin-1, so unknown code pages still
 * give text. Each call decodes its bytes on their own, so a double-byte character has to arrive
 * whole in one call.
 */
#include "platform/rtf/RtfTextDecoder.h"

#include <unicode/ucnv.h>

#include <array>

namespace {

// The Symbol font draws Greek letters and signs at ASCII positions; programs
// that write it in RTF mean those glyphs. Positions not listed keep their
// Latin-1 meaning.
QChar symbolCharacter(unsigned char byte)
{
    // Indexed by the letter's distance from 'A', so the order must follow the Latin alphabet: 'C'
    // is index 2 and gives U+03A7, chi. The lower-case table works the same way from 'a'.
    static constexpr std::array<char16_t, 26> upper = {
        0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
        0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
        0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
    static constexpr std::array<char16_t, 26> lower = {
        0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
        0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
        0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    if (byte >= 'A' && byte <= 'Z')
        return QChar(upper[byte - 'A']);
    if (byte >= 'a' && byte <= 'z')
        return QChar(lower[byte - 'a']);
    switch (byte) {
    case 0x22:
        return QChar(0x2200); // for all
    case 0x24:
        return QChar(0x2203); // there exists
    case 0x2D:
        return QChar(0x2212); // minus
    case 0xA3:
        return QChar(0x2264); // less or equal
    case 0xA5:
        return QChar(0x221E); // infinity
    case 0xA7:
        return QChar(0x2663); // club
    case 0xA8:
        return QChar(0x2666); // diamond
    case 0xA9:
        return QChar(0x2665); // heart
    case 0xAA:
        return QChar(0x2660); // spade
    case 0xAC:
        return QChar(0x2190); // arrows
    case 0xAD:
        return QChar(0x2191);
    case 0xAE:
        return QChar(0x2192);
    case 0xAF:
        return QChar(0x2193);
    case 0xB0:
        return QChar(0x00B0); // degree
    case 0xB1:
        return QChar(0x00B1); // plus-minus
    case 0xB3:
        return QChar(0x2265); // greater or equal
    case 0xB4:
        return QChar(0x00D7); // times
    case 0xB7:
        return QChar(0x2022); // bullet
    case 0xB8:
        return QChar(0x00F7); // divide
    case 0xB9:
        return QChar(0x2260); // not equal
    case 0xBB:
        return QChar(0x2248); // almost equal
    case 0xBC:
        return QChar(0x2026); // ellipsis
    case 0xD6:
        return QChar(0x221A); // square root
    case 0xE5:
        return QChar(0x2211); // sum
    case 0xF2:
        return QChar(0x222B); // integral
    default:
        // The byte's value becomes the code unit, so '1' (0x31) stays U+0031.
        return QChar(char16_t(byte));
    }
}

} // namespace

RtfTextDecoder::~RtfTextDecoder()
{
    // Null entries only record that no converter exists, so there is nothing to close for them.
    for (UConverter* converter : std::as_const(m_converters))
        if (converter)
            ucnv_close(converter);
}

int RtfTextDecoder::codePageForCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 1:
        return 0;
    // Negative, so it can be confused neither with a real code page nor with the 0 that means the
    // document's own.
    case 2:
        return symbolCodePage;
    case 77:
        return 10000;
    case 78:
        return 10001;
    case 79:
        return 10003;
    case 80:
        return 10008;
    case 81:
        return 10002;
    case 83:
        return 10005;
    case 84:
        return 10004;
    case 85:
        return 10006;
    case 86:
        return 10081;
    case 87:
        return 10021;
    case 88:
        return 10029;
    case 89:
        return 10007;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
    case 179:
    case 180:
    case 181:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        // An unknown charset is treated like charset 1: 0 leaves the choice to the document's code
        // page.
        return 0;
    }
}

UConverter* RtfTextDecoder::converter(int codePage)
{
    // A hit may be null. Failures are remembered too, so a code page ICU doesn't know is looked up
    // by name only once.
    const auto found = m_converters.constFind(codePage);
    if (found != m_converters.constEnd())
        return found.value();
    UConverter* result = nullptr;
    const QByteArray number = QByteArray::number(codePage);
    // The names are tried in this order: 1252 asks for "windows-1252" first, and 437 reaches
    // "ibm-437" if ICU has no "windows-437". Code page 65001 is UTF-8 and has a name of its own.
    const QByteArray names[] = {codePage == 65001 ? QByteArray("UTF-8") : "windows-" + number,
                                "ibm-" + number};
    for (const QByteArray& name : names) {
        UErrorCode error = U_ZERO_ERROR;
        result = ucnv_open(name.constData(), &error);
        if (U_SUCCESS(error) && result)
            break;
        if (result)
            ucnv_close(result);
        result = nullptr;
    }
    m_converters.insert(codePage, result);
    return result;
}

QString RtfTextDecoder::decodeSymbol(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    // The cast matters where char is signed: byte 0xB7 would otherwise arrive as a negative number
    // and not as the bullet's position.
    for (const char byte : bytes)
        text.append(symbolCharacter(static_cast<unsigned char>(byte)));
    return text;
}

QString RtfTextDecoder::decode(const QByteArray& bytes, int codePage)
{
    if (bytes.isEmpty())
        return {};
    if (codePage == symbolCodePage)
        return decodeSymbol(bytes);
    UConverter* conv = converter(codePage);
    if (!conv)
        conv = converter(1252);
    if (!conv)
        return QString::fromLatin1(bytes);
    // The converter is shared by all calls with this code page, so it starts from its initial
    // state and nothing left over from an earlier run gets into this one.
    ucnv_reset(conv);
    // A byte rarely makes more than two UTF-16 units; more is measured and redone.
    QString text(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode error = U_ZERO_ERROR;
    int32_t length =
        ucnv_toUChars(conv, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                      bytes.constData(), int32_t(bytes.size()), &error);
    // On overflow ICU still returns the full length needed, so the second pass has exactly enough
    // room. That leaves no place for a terminating null, which ICU reports as a warning and not as
    // a failure.
    if (error == U_BUFFER_OVERFLOW_ERROR) {
        text.resize(length);
        // ICU functions return at once when handed an error code that already holds a failure, so
        // it must be cleared before the second call.
        error = U_ZERO_ERROR;
        ucnv_reset(conv);
        length = ucnv_toUChars(conv, reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
                               bytes.constData(), int32_t(bytes.size()), &error);
    }
    if (U_FAILURE(error))
        return QString::fromLatin1(bytes);
    // Cuts off the part of the buffer that was never written: ten single-byte characters get room
    // for 20 units and fill 10.
    text.truncate(length);
    return text;
}

QString RtfTextDecoder::decodeText(const QByteArray& bytes, int codePage)
{
    bool ascii = true;
    for (const char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80) {
            // One high byte sends the whole run to decode(); runs are not split into ASCII and
            // other parts.
            ascii = false;
            break;
        }
    // The Symbol font and the East Asian double-byte code pages read some
    // ASCII bytes in their own way.
    const bool asciiCompatible = codePage != symbolCodePage && codePage != 932 && codePage != 936 &&
                                 codePage != 949 && codePage != 950 && codePage != 1361;
    // Symbol text shows why ASCII alone isn't enough: its 'a' has to become U+03B1, which only
    // decode() does.
    return ascii && asciiCompatible ? QString::fromLatin1(bytes) : decode(bytes, codePage);
}
