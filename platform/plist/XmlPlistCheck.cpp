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
    const QByteArray checked = withForbiddenCharactersBlanked(document);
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
