/*
 * Turns a file's bytes into text and back so that editable text reproduces them exactly. A
 * byte-order mark picks the encoding, with UTF-8 tried when there is none, and the decoded body is
 * encoded again as a test. What fails becomes read-only Latin-1. The mark stays out of the text
 * and is put back by encodeCSVText().
 */
#include "editors/csv/CSVText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

struct ByteOrderMark {
    QByteArrayView bytes;
    CSVText::Encoding encoding;
};

// UTF-32's marks begin with UTF-16's, so they are tested first.
constexpr ByteOrderMark kMarks[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), CSVText::Encoding::other},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), CSVText::Encoding::other},
    {QByteArrayView("\xEF\xBB\xBF", 3), CSVText::Encoding::utf8},
    {QByteArrayView("\xFF\xFE", 2), CSVText::Encoding::utf16LE},
    {QByteArrayView("\xFE\xFF", 2), CSVText::Encoding::utf16BE},
};

QStringConverter::Encoding converterEncoding(CSVText::Encoding encoding)
{
    switch (encoding) {
    case CSVText::Encoding::utf16LE:
        return QStringConverter::Utf16LE;
    case CSVText::Encoding::utf16BE:
        return QStringConverter::Utf16BE;
    default:
        return QStringConverter::Utf8;
    }
}

QByteArray markBytes(CSVText::Encoding encoding)
{
    // The first entry with the encoding wins. For "other" that would be a UTF-32 mark, so
    // encodeCSVText() turns such a text away before asking.
    for (const ByteOrderMark& mark : kMarks)
        if (mark.encoding == encoding)
            return mark.bytes.toByteArray();
    return QByteArray();
}

// Encodes without a mark of its own and keeps a U+FEFF inside the text.
QByteArray encodeBody(const QString& text, CSVText::Encoding encoding)
{
    QStringEncoder encoder(converterEncoding(encoding), QStringConverter::Flag::Stateless);
    return encoder.encode(text);
}

} // namespace

CSVText decodeCSVText(const QByteArray& bytes)
{
    CSVText result;
    QByteArrayView body(bytes);
    for (const ByteOrderMark& mark : kMarks) {
        if (bytes.startsWith(mark.bytes)) {
            result.encoding = mark.encoding;
            result.byteOrderMark = mark.encoding != CSVText::Encoding::other;
            body = body.sliced(mark.bytes.size());
            break;
        }
    }
    if (result.encoding != CSVText::Encoding::other) {
        // The mark is already cut off, so a further U+FEFF is content, and ConvertInitialBom keeps
        // it in the text. Stateless makes a sequence cut short at the end count as an error.
        QStringDecoder decoder(converterEncoding(result.encoding),
                               QStringConverter::Flag::ConvertInitialBom |
                                   QStringConverter::Flag::Stateless);
        result.text = decoder.decode(body);
        // Only a text that gives back every byte can be edited in place.
        if (!decoder.hasError() && encodeBody(result.text, result.encoding) == body)
            return result;
    }
    result.encoding = CSVText::Encoding::other;
    result.byteOrderMark = false;
    // Starts again from all the bytes, mark included. Latin-1 gives one character for each byte,
    // so this step can't fail.
    result.text = QString::fromLatin1(bytes);
    return result;
}

QByteArray encodeCSVText(const CSVText& text)
{
    if (!text.canBeWritten())
        return QByteArray();
    QByteArray bytes = text.byteOrderMark ? markBytes(text.encoding) : QByteArray();
    bytes += encodeBody(text.text, text.encoding);
    return bytes;
}
