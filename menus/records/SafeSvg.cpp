/*
 * Rewrites an SVG drawing into a reduced copy and draws it. sanitized() reads the source token by
 * token and writes out only what passes its checks on elements, namespaces and attributes; an
 * empty result means the drawing is refused. render() calls it itself, so it takes the original
 * bytes, and then draws the copy centred on a transparent image of the size asked for.
 */
#include "menus/records/SafeSvg.h"

#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QSet<QString>& droppedElements()
{
    // Names match exactly, by case too, and an element goes with everything inside it. "style" is
    // listed because its CSS is element text, while refersOutside() is applied to attribute values
    // only.
    static const QSet<QString> names{QStringLiteral("script"),    QStringLiteral("foreignObject"),
                                     QStringLiteral("style"),     QStringLiteral("iframe"),
                                     QStringLiteral("object"),    QStringLiteral("embed"),
                                     QStringLiteral("audio"),     QStringLiteral("video"),
                                     QStringLiteral("handler"),   QStringLiteral("listener"),
                                     QStringLiteral("animation"), QStringLiteral("font-face-uri"),
                                     QStringLiteral("tref"),      QStringLiteral("discard")};
    return names;
}

bool isReferenceAttribute(const QStringView name)
{
    return name == QLatin1String("href") || name == QLatin1String("src") ||
           name.endsWith(QLatin1String(":href"));
}

// A reference that stays inside the document.
bool isSafeReference(QStringView value)
{
    // Two forms are kept: a fragment such as "#shape", and image data embedded in the value
    // itself. A relative file name such as "a.png" is not.
    const QString trimmed = value.trimmed().toString();
    if (trimmed.startsWith(QLatin1Char('#')))
        return true;
    return trimmed.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive);
}

// A value that names something outside the document through CSS.
bool refersOutside(QStringView value)
{
    const QString lower = value.toString().toLower();
    qsizetype at = lower.indexOf(QLatin1String("url("));
    while (at >= 0) {
        // Skips spaces and one opening quote, so url( "#a" ) counts as inside the document just
        // like url(#a). Anything else goes, url(data:...) included.
        QStringView rest = QStringView(lower).mid(at + 4).trimmed();
        if (rest.startsWith(QLatin1Char('"')) || rest.startsWith(QLatin1Char('\'')))
            rest = rest.mid(1);
        if (!rest.startsWith(QLatin1Char('#')))
            return true;
        // Every url( is looked at, since a value can hold several: "url(#a) url(b.png)" passes the
        // first and is caught by the second.
        at = lower.indexOf(QLatin1String("url("), at + 4);
    }
    return lower.contains(QLatin1String("@import")) || lower.contains(QLatin1String("expression("));
}

} // namespace

namespace SafeSvg {

QByteArray sanitized(const QByteArray& svg)
{
    if (svg.isEmpty() || svg.size() > kMaxBytes)
        return {};
    QXmlStreamReader reader(svg);
    // Entities are never looked up outside the document.
    reader.setNamespaceProcessing(true);
    QByteArray output;
    QXmlStreamWriter writer(&output);
    // skipDepth counts the open elements of a dropped subtree, and 0 means writing. For a script
    // holding one child it goes 1, 2, 1, 0, and the next sibling is written again. depth counts
    // all open elements, dropped ones too, so that 1 means the root alone.
    int skipDepth = 0;
    bool sawRoot = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::EndDocument:
            writer.writeEndDocument();
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (skipDepth > 0) {
                ++skipDepth;
                break;
            }
            // The local name, without its prefix: "svg:rect" is compared and written as "rect",
            // and a prefixed "script" is dropped like a plain one.
            const QString name = reader.name().toString();
            if (depth == 1) {
                if (name != QLatin1String("svg"))
                    return {};
                sawRoot = true;
            }
            if (droppedElements().contains(name)) {
                skipDepth = 1;
                break;
            }
            // Elements are written in the SVG namespace only; anything from
            // another vocabulary (XHTML inside SVG) goes.
            const QString uri = reader.namespaceUri().toString();
            // Elements without any namespace are let through, so a drawing that omits the
            // declaration still works; the root written below supplies it.
            if (!uri.isEmpty() && uri != QLatin1String("http://www.w3.org/2000/svg")) {
                skipDepth = 1;
                break;
            }
            writer.writeStartElement(name);
            if (depth == 1) {
                // Written right after the root's start so that both declarations land on the root.
                // The plain element names and the xlink:href written further down depend on them.
                writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
                writer.writeNamespace(QStringLiteral("http://www.w3.org/1999/xlink"),
                                      QStringLiteral("xlink"));
            }
            // Held back until the loop ends because href and xlink:href may both be present and
            // are written under one name; twice on an element would not be well-formed. The last
            // accepted one wins.
            QString reference;
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const QString attributeName = attribute.name().toString();
                const QStringView value = attribute.value();
                if (attributeName.startsWith(QLatin1String("on"), Qt::CaseInsensitive))
                    continue;
                if (isReferenceAttribute(attributeName) ||
                    attribute.qualifiedName().endsWith(QLatin1String(":href"))) {
                    if (isSafeReference(value))
                        reference = value.trimmed().toString();
                    continue;
                }
                if (refersOutside(value))
                    continue;
                const QString attributeUri = attribute.namespaceUri().toString();
                // Attributes from another namespace, such as xml:space, are left out: written by
                // local name alone they would become different attributes.
                if (!attributeUri.isEmpty())
                    continue;
                writer.writeAttribute(attributeName, value.toString());
            }
            if (!reference.isEmpty())
                writer.writeAttribute(QStringLiteral("http://www.w3.org/1999/xlink"),
                                      QStringLiteral("href"), reference);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (skipDepth > 0) {
                // The end tag of a dropped element must not be written, as its start never was.
                // The break holds for the outermost one too, whose end brings the count to 0.
                --skipDepth;
                break;
            }
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root is left out along with the text of dropped elements.
            // writeCharacters() escapes it again, so CDATA comes out as ordinary text.
            if (skipDepth == 0 && depth > 0)
                writer.writeCharacters(reader.text().toString());
            break;
        default:
            // Comments, processing instructions (style sheets), DOCTYPE and
            // entity declarations are left out.
            break;
        }
    }
    // What was written before an error is an unfinished document, so it is thrown away whole.
    if (reader.hasError() || !sawRoot)
        return {};
    return output;
}

QImage render(const QByteArray& svg, QSize size)
{
    const QByteArray safe = sanitized(svg);
    if (safe.isEmpty() || size.isEmpty())
        return {};
    QSvgRenderer renderer(safe);
    if (!renderer.isValid())
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the drawing need not cover all of them.
    picture.fill(Qt::transparent);
    QSizeF natural = renderer.defaultSize();
    // A drawing without a size of its own takes the shape of the image and fills it.
    if (natural.isEmpty())
        natural = size;
    // A drawing of 200 by 100 in an image of 100 by 100 is shown at 100 by 50, starting 25 pixels
    // down, so its shape is kept and the rest stays transparent.
    const QSizeF shown = natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2,
                        shown.width(), shown.height());
    QPainter painter(&picture);
    renderer.render(&painter, target);
    // Ends the painting before the image is returned, while the painter is still in scope.
    painter.end();
    return picture;
}

} // namespace SafeSvg
