#include "platform/plist/XmlPlistCheck.h"

#include <QSet>
#include <QXmlStreamReader>

QString checkXmlPropertyList(const QByteArray& document, const PropertyListLimits& limits)
{
    if (document.size() > limits.maxInputBytes)
        return QStringLiteral("the document is larger than %1 bytes").arg(limits.maxInputBytes);
    static const QSet<QString> containers = {QStringLiteral("dict"), QStringLiteral("array")};
    static const QSet<QString> scalars = {QStringLiteral("key"),     QStringLiteral("string"),
                                          QStringLiteral("data"),    QStringLiteral("date"),
                                          QStringLiteral("integer"), QStringLiteral("real"),
                                          QStringLiteral("true"),    QStringLiteral("false")};

    QXmlStreamReader reader(document);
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
