#include "platform/plist/XmlPlistCheck.h"

#include <QSet>
#include <QXmlStreamReader>

namespace {

// Text in property lists may hold characters that XML 1.0 forbids (control
// characters such as a form feed in a copied text, U+FFFE): the platform's
// writers put them in raw and its readers (and libplist) take them back. The
// strict reader used for the structural check would stop at them, so it reads
// a copy in which they are blanked out; they can't be part of the markup.
QByteArray withForbiddenCharactersBlanked(const QByteArray& document)
{
    QByteArray copy = document;
    char* bytes = copy.data();
    const qsizetype size = copy.size();
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(bytes[i]);
        if (byte != 0 && byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            bytes[i] = ' ';
        } else if (byte == 0xEF && i + 2 < size && uchar(bytes[i + 1]) == 0xBF &&
                   (uchar(bytes[i + 2]) == 0xBE || uchar(bytes[i + 2]) == 0xBF)) {
            bytes[i + 2] = char(0xBD); // U+FFFE, U+FFFF -> U+FFFD
        } else if (byte == 0xED && i + 1 < size && uchar(bytes[i + 1]) >= 0xA0) {
            // A UTF-16 surrogate encoded on its own.
            bytes[i] = ' ';
            bytes[i + 1] = ' ';
            if (i + 2 < size)
                bytes[i + 2] = ' ';
        }
    }
    return copy;
}

struct Base64Bytes {
    bool table[256] = {};
    constexpr Base64Bytes()
    {
        for (int c = 'A'; c <= 'Z'; ++c)
            table[c] = true;
        for (int c = 'a'; c <= 'z'; ++c)
            table[c] = true;
        for (int c = '0'; c <= '9'; ++c)
            table[c] = true;
        for (const char c : {'+', '/', '=', ' ', '\t', '\r', '\n'})
            table[uchar(c)] = true;
    }
};
constexpr Base64Bytes kBase64Bytes;

// The text of a <data> element is Base64, which holds no markup, so the
// structural check does not need it; left in, it is by far the largest part
// of a clip file and the strict reader spends almost all its time on it.
// Element contents made of Base64 characters alone are dropped (their line
// breaks are kept, so line numbers in messages stay right); anything else is
// left for the reader to judge.
void dropDataText(QByteArray& copy)
{
    static const QByteArray open = QByteArrayLiteral("<data>");
    const char* bytes = copy.constData();
    const qsizetype size = copy.size();
    qsizetype from = copy.indexOf(open);
    if (from < 0)
        return;
    QByteArray compact;
    compact.reserve(size);
    qsizetype copied = 0;
    while (from >= 0) {
        const qsizetype textStart = from + open.size();
        qsizetype textEnd = textStart;
        while (textEnd < size && kBase64Bytes.table[uchar(bytes[textEnd])])
            ++textEnd;
        if (textEnd < size && bytes[textEnd] == '<') {
            compact.append(bytes + copied, textStart - copied);
            for (qsizetype i = textStart; i < textEnd; ++i) {
                if (bytes[i] == '\n')
                    compact.append('\n');
            }
            copied = textEnd;
        }
        from = copy.indexOf(open, textEnd);
    }
    compact.append(bytes + copied, size - copied);
    copy = compact;
}

} // namespace

QString checkXmlPropertyList(const QByteArray& document, const PropertyListLimits& limits)
{
    if (document.size() > limits.maxInputBytes)
        return QStringLiteral("the document is larger than %1 bytes").arg(limits.maxInputBytes);
    static const QSet<QString> containers = {QStringLiteral("dict"), QStringLiteral("array")};
    static const QSet<QString> scalars = {QStringLiteral("key"),     QStringLiteral("string"),
                                          QStringLiteral("data"),    QStringLiteral("date"),
                                          QStringLiteral("integer"), QStringLiteral("real"),
                                          QStringLiteral("true"),    QStringLiteral("false")};

    // No writer puts a NUL byte into a property list (libplist's own cuts
    // strings there), and libplist's reader mishandles one.
    if (document.contains('\0'))
        return QStringLiteral("the document contains a NUL byte");
    QByteArray checked = withForbiddenCharactersBlanked(document);
    dropDataText(checked);
    QXmlStreamReader reader(checked);
    int depth = 0;
    qint64 objects = 0;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty() || !reader.notationDeclarations().isEmpty())
                return QStringLiteral("the document declares entities");
            break;
        case QXmlStreamReader::EntityReference:
            return QStringLiteral("the document uses an undeclared entity");
        case QXmlStreamReader::StartElement: {
            const QString name = reader.name().toString();
            if (!sawRoot) {
                sawRoot = true;
                if (name == QLatin1String("plist"))
                    break;
            }
            if (containers.contains(name)) {
                if (++depth > limits.maxDepth)
                    return QStringLiteral("nesting deeper than %1 levels").arg(limits.maxDepth);
            } else if (!scalars.contains(name)) {
                return QStringLiteral("unknown element <%1> on line %2")
                    .arg(name)
                    .arg(reader.lineNumber());
            }
            if (++objects > limits.maxObjects)
                return QStringLiteral("the document holds more than %1 objects")
                    .arg(limits.maxObjects);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (containers.contains(reader.name().toString()))
                --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return QStringLiteral("malformed XML on line %1: %2")
            .arg(reader.lineNumber())
            .arg(reader.errorString());
    if (!sawRoot)
        return QStringLiteral("the document holds no value");
    return {};
}
