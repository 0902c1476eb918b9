/*
 * Translates X11 target names and reply bytes to type identifiers and back. For reading, readPlan
 * sorts an owner's list into an ordered plan, and decode turns the reply to a planned target into
 * data under an identifier. For writing, offers lists the targets a content can serve, and encode
 * makes the bytes for one of them. The codec chosen by readPlan or offers travels with its entry
 * and picks the case in decode or encode, so a new codec needs a case in both switches. Nothing is
 * kept between calls but constant tables.
 */
#include "platform/clipboard/X11TargetMap.h"

#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QStringDecoder>

namespace {

using Codec = X11TargetCodec;

QString id(const char* type)
{
    return QString::fromLatin1(type);
}

// MIME names compare without regard to case; X11 atom names are exact.
bool sameTarget(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The X11 names match exactly, the MIME names in any case. The prefix includes the semicolon, so
// it takes in "text/plain;charset=utf-16" but not a longer subtype name.
bool isTextTarget(const QByteArray& target)
{
    const QByteArray lower = target.toLower();
    return target == "UTF8_STRING" || target == "STRING" || target == "TEXT" ||
           target == "COMPOUND_TEXT" || target == "C_STRING" || lower == "text/plain" ||
           lower.startsWith("text/plain;");
}

bool isSvgTarget(const QByteArray& target)
{
    const QByteArray lower = target.toLower();
    return lower == "image/svg+xml" || lower == "image/svg";
}

// The names a raster image goes by outside "image/": Qt's own, and two of
// the names of the icon format, which GTK programs offer beside the others of
// every image they copy (a browser's "Copy Image", an image editor's copy).
bool isRasterAlias(const QByteArray& lower)
{
    return lower == "application/x-qt-image" || lower == "application/ico" || lower == "text/ico";
}

// Any name under "image/" counts, known or not, except the SVG names and compressed SVG. readPlan
// reads at most one of the targets that pass here, so a name wrongly counted would lose its data.
bool isRasterImageTarget(const QByteArray& target)
{
    const QByteArray lower = target.toLower();
    return (lower.startsWith("image/") && !isSvgTarget(target) &&
            lower != "image/svg+xml-compressed") ||
           isRasterAlias(lower);
}

// Pairs a target's name with the identifier its bytes are stored under. Several names may share
// one, as "image/jpg" and "image/pjpeg" do.
struct RasterKind {
    const char* target;
    const char* type;
};

// The raster image to fetch when an owner offers several: the first of these
// that is offered. The rest are conversions the owner makes on request.
const RasterKind kRasterPreference[] = {
    {"image/png", ClipboardTypeIds::Png},    {"image/tiff", ClipboardTypeIds::Tiff},
    {"image/jpeg", ClipboardTypeIds::Jpeg},  {"image/jpg", ClipboardTypeIds::Jpeg},
    {"image/pjpeg", ClipboardTypeIds::Jpeg}, {"image/gif", ClipboardTypeIds::Gif},
    {"image/webp", ClipboardTypeIds::Webp},  {"image/bmp", ClipboardTypeIds::Bmp},
    {"image/x-bmp", ClipboardTypeIds::Bmp},  {"image/x-ms-bmp", ClipboardTypeIds::Bmp},
};

// A byte-order mark sets the byte order and is cut off; without one, little-endian is assumed. FF
// FE 41 00 and FE FF 00 41 both give "A".
QString decodeUtf16(const QByteArray& data)
{
    QByteArray bytes = data;
    QStringDecoder::Encoding encoding = QStringDecoder::Utf16LE;
    if (bytes.startsWith("\xff\xfe")) {
        bytes.remove(0, 2);
    } else if (bytes.startsWith("\xfe\xff")) {
        bytes.remove(0, 2);
        encoding = QStringDecoder::Utf16BE;
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // Terminators sent along are not part of the text: 61 00 00 00 decodes to "a" and a NUL, and
    // only "a" is returned.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

bool looksLikeUtf16(const QByteArray& data)
{
    if (data.startsWith("\xff\xfe") || data.startsWith("\xfe\xff"))
        return true;
    // Without a byte-order mark: markup is mostly ASCII, so UTF-16LE shows a
    // zero in every second byte.
    if (data.size() < 4 || data.size() % 2 != 0)
        return false;
    // Only the first 64 pairs are sampled, and three quarters of them must have a zero second byte
    // after a nonzero first one. "<b>" followed by a Chinese character has 3 such pairs of 4, and
    // 3 * 4 >= 4 * 3 just passes.
    int zeros = 0;
    const int pairs = int(std::min<qsizetype>(data.size() / 2, 64));
    for (int i = 0; i < pairs; ++i) {
        if (data.at(2 * i + 1) == 0 && data.at(2 * i) != 0)
            ++zeros;
    }
    return zeros * 4 >= pairs * 3;
}

// For text forms only: raw data may rightly end in zero bytes, so decode doesn't pass it through
// here.
QByteArray withoutTrailingNul(QByteArray data)
{
    while (data.endsWith('\0'))
        data.chop(1);
    return data;
}

// Text an owner sends as UTF-8 that isn't (a Latin-1 byte, a stray byte in a
// long text, surrogates encoded one by one, an overlong form): what decodes
// stays as it is, and each byte that doesn't becomes U+FFFD. The text is a
// text all the same; dropped, the copy would be lost.
QByteArray asUtf8(const QByteArray& text)
{
    if (text.isValidUtf8())
        return text;
    return QString::fromUtf8(text).toUtf8();
}

// Cuts the title off "url\ntitle". Trimming also removes the carriage return of a line ended with
// CRLF; an empty result makes decode report nothing usable.
QByteArray firstLine(const QString& text)
{
    const QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.toUtf8();
}

// The result may hold links as well as files, so decode tests each URL with isLocalFile.
QList<QUrl> urlLines(const QByteArray& data)
{
    return fileUrlsFromClipboardData(data);
}

} // namespace

// Names are compared exactly, and an empty name counts as meta too. Both directions rely on this:
// readPlan skips such targets and offers refuses to add them.
bool X11TargetMap::isMetaTarget(const QByteArray& target)
{
    static const QSet<QByteArray> meta{
        "TARGETS",
        "MULTIPLE",
        "TIMESTAMP",
        "SAVE_TARGETS",
        "DELETE",
        "INSERT_SELECTION",
        "INSERT_PROPERTY",
        "LENGTH",
        "LIST_LENGTH",
        "HOST_NAME",
        "USER",
        "PROCESS",
        "TASK",
        "CLIENT_WINDOW",
        "CLASS",
        "NAME",
        "OWNER_OS",
        "FILE_NAME",
        "ATOM",
        "ATOM_PAIR",
        "INTEGER",
        "DRAWABLE",
        "PIXMAP",
        "BITMAP",
        "COLORMAP",
        "SPAN",
        "LINE_NUMBER",
        "COLUMN_NUMBER",
        "CHARACTER_POSITION",
        "ODIF",
    };
    return target.isEmpty() || meta.contains(target);
}

bool X11TargetMap::isPictureTarget(const QByteArray& target)
{
    const QByteArray lower = target.toLower();
    return isRasterImageTarget(target) || isSvgTarget(target) ||
           lower == "image/svg+xml-compressed" || lower == "application/pdf";
}

// Only offers filters by this. readPlan still reads such targets, and they end up under their own
// names like other unknown ones.
bool X11TargetMap::isInstanceMarker(const QByteArray& target)
{
    // Matched by prefix because the rest of the name differs from one program instance to the
    // next.
    static const QByteArray kPrefixes[] = {
        "application/x-libreoffice-internal-id-",
    };
    static const QSet<QByteArray> kNames{
        "GTK_TEXT_BUFFER_CONTENTS",
        "chromium/x-internal-source-rfh-token",
    };
    for (const QByteArray& prefix : kPrefixes) {
        if (target.startsWith(prefix))
            return true;
    }
    return kNames.contains(target);
}

// Each step plans the targets it knows and marks them in consumed; the last loop then takes
// whatever is unmarked. A step therefore has to mark every variant it covers, or the same data is
// read again under its own name. TARGETS, UTF8_STRING, text/plain and text/html give three
// entries: UTF8_STRING as the string, text/plain as its fallback, and text/html.
QList<X11ReadTarget> X11TargetMap::readPlan(const QList<QByteArray>& offered)
{
    QList<QByteArray> targets;
    for (const QByteArray& target : offered) {
        if (!isMetaTarget(target) && !targets.contains(target))
            targets.append(target);
    }
    QSet<QByteArray> consumed;
    QList<X11ReadTarget> plan;

    // Returns the owner's spelling, not the name searched for: atom names are exact, so the
    // request must repeat what was offered.
    auto present = [&](const char* name) -> std::optional<QByteArray> {
        for (const QByteArray& target : targets) {
            if (sameTarget(target, name))
                return target;
        }
        return std::nullopt;
    };
    // The first offered candidate is read; the others only when it gives
    // nothing.
    auto family = [&](const QString& type,
                      std::initializer_list<std::pair<const char*, Codec>> candidates) {
        bool first = true;
        for (const auto& [name, codec] : candidates) {
            if (const std::optional<QByteArray> target = present(name)) {
                if (consumed.contains(*target))
                    continue;
                // Every match after the first is marked as a fallback. With STRING and TEXT
                // offered but no UTF8_STRING, STRING is read first and TEXT only if that gives
                // nothing.
                plan.append({*target, type, codec, !first});
                consumed.insert(*target);
                first = false;
            }
        }
    };

    // Planned ahead of everything else, so that its value can be known before any data is
    // requested. It has no identifier of its own, hence the empty type.
    if (const std::optional<QByteArray> hint = present("x-kde-passwordManagerHint")) {
        plan.append({*hint, {}, Codec::PasswordHint, false});
        consumed.insert(*hint);
    }
    // The marker's identifier doubles as its target name, so it is matched exactly and maps to
    // itself.
    for (const char* marker :
         {ClipboardTypeIds::Concealed, ClipboardTypeIds::Transient, ClipboardTypeIds::AutoGenerated,
          ClipboardTypeIds::RemoteClipboard}) {
        if (targets.contains(QByteArray(marker))) {
            plan.append({QByteArray(marker), id(marker), Codec::Raw, false});
            consumed.insert(QByteArray(marker));
        }
    }
    family(id(ClipboardTypeIds::String), {{"UTF8_STRING", Codec::Text},
                                          {"text/plain;charset=utf-8", Codec::Text},
                                          {"STRING", Codec::Text},
                                          {"TEXT", Codec::Text},
                                          {"text/plain", Codec::Text}});
    // Takes out the text targets that no candidate above names, such as COMPOUND_TEXT or
    // text/plain with another charset. Left unmarked, they would be planned below as separate
    // types beside the string.
    for (const QByteArray& target : targets) {
        if (isTextTarget(target))
            consumed.insert(target);
    }
    family(id(ClipboardTypeIds::Html), {{"text/html", Codec::Html}});
    family(
        id(ClipboardTypeIds::Rtf),
        {{"text/rtf", Codec::Raw}, {"application/rtf", Codec::Raw}, {"text/richtext", Codec::Raw}});
    family(id(ClipboardTypeIds::Url),
           {{"text/x-moz-url", Codec::MozUrl}, {"_NETSCAPE_URL", Codec::NetscapeUrl}});
    // A uri-list holding only links is decoded to the URL identifier instead, so two planned
    // targets can yield the same identifier.
    family(id(ClipboardTypeIds::FileUrl),
           {{"text/uri-list", Codec::UriList},
            {"x-special/gnome-copied-files", Codec::GnomeCopiedFiles},
            {"application/x-kde4-urilist", Codec::UriList}});

    // The preferred kind is chosen in the table's order, not the owner's: of image/bmp,
    // image/x-icon and image/png, only image/png is read.
    bool rasterChosen = false;
    for (const RasterKind& kind : kRasterPreference) {
        if (const std::optional<QByteArray> target = present(kind.target)) {
            plan.append({*target, id(kind.type), Codec::Raw, false});
            rasterChosen = true;
            break;
        }
    }
    // Marks all raster targets, the chosen one included, so that the last loop adds none of them.
    // If the table matched nothing, the first other raster offered is read under its own name;
    // application/x-qt-image is passed over but still marked.
    for (const QByteArray& target : targets) {
        if (!isRasterImageTarget(target))
            continue;
        if (!rasterChosen && target.toLower() != "application/x-qt-image") {
            plan.append({target, QString::fromLatin1(target), Codec::Raw, false});
            rasterChosen = true;
        }
        consumed.insert(target);
    }

    family(id(ClipboardTypeIds::Pdf), {{"application/pdf", Codec::Raw}});
    family(id(ClipboardTypeIds::Svg), {{"image/svg+xml", Codec::Raw}, {"image/svg", Codec::Raw}});

    // What no step claimed is kept byte for byte under the owner's name for it, in the owner's
    // order. Compressed SVG arrives here.
    for (const QByteArray& target : targets) {
        if (!consumed.contains(target))
            plan.append({target, QString::fromLatin1(target), Codec::Raw, false});
    }
    return plan;
}

bool X11TargetMap::offersConcealedMarker(const QList<QByteArray>& targets)
{
    return targets.contains(QByteArray(ClipboardTypeIds::Concealed));
}

// Tolerates a terminator and surrounding white space, so "secret\n" with a NUL behind it counts.
// Any other value, an empty one included, does not.
bool X11TargetMap::isSecretHint(const QByteArray& value)
{
    return withoutTrailingNul(value).trimmed() == "secret";
}

// An empty optional means the reply was of no use, which is when a fallback entry of the same type
// gets its turn. Latin1Text and TiffAsPng never come from readPlan; they share cases here to keep
// the switch complete.
std::optional<X11DecodedData> X11TargetMap::decode(const X11ReadTarget& target,
                                                   const QByteArray& data,
                                                   const QByteArray& actualType)
{
    switch (target.codec) {
    case Codec::Text:
    case Codec::Latin1Text:
        // The type of the reply decides, not the target asked for, since an owner may answer TEXT
        // with STRING. The byte E9 becomes C3 A9 when typed STRING, but U+FFFD when typed
        // UTF8_STRING.
        if (actualType == "STRING")
            return X11DecodedData{target.type,
                                  QString::fromLatin1(withoutTrailingNul(data)).toUtf8()};
        return X11DecodedData{target.type, asUtf8(withoutTrailingNul(data))};
    case Codec::Html:
        if (looksLikeUtf16(data))
            return X11DecodedData{target.type, decodeUtf16(data).toUtf8()};
        if (data.startsWith("\xef\xbb\xbf"))
            return X11DecodedData{target.type, withoutTrailingNul(data.mid(3))};
        return X11DecodedData{target.type, withoutTrailingNul(data)};
    case Codec::MozUrl: {
        const QByteArray url = firstLine(decodeUtf16(data));
        if (url.isEmpty())
            return std::nullopt;
        return X11DecodedData{target.type, url};
    }
    case Codec::NetscapeUrl: {
        const QByteArray url = firstLine(QString::fromUtf8(withoutTrailingNul(data)));
        if (url.isEmpty())
            return std::nullopt;
        return X11DecodedData{target.type, url};
    }
    case Codec::UriList: {
        const QList<QUrl> urls = urlLines(withoutTrailingNul(data));
        QList<QUrl> files;
        for (const QUrl& url : urls) {
            if (url.isLocalFile())
                files.append(url);
        }
        if (!files.isEmpty())
            return X11DecodedData{id(ClipboardTypeIds::FileUrl), clipboardDataFromFileUrls(files)};
        if (!urls.isEmpty())
            return X11DecodedData{id(ClipboardTypeIds::Url), urls.first().toEncoded()};
        return std::nullopt;
    }
    case Codec::GnomeCopiedFiles: {
        QByteArrayList lines = withoutTrailingNul(data).split('\n');
        // The verb is dropped, so a cut is taken in like a copy. A list without a verb keeps its
        // first line as a URL.
        if (!lines.isEmpty() &&
            (lines.first().trimmed() == "copy" || lines.first().trimmed() == "cut"))
            lines.removeFirst();
        QList<QUrl> files;
        for (const QUrl& url : urlLines(lines.join('\n'))) {
            if (url.isLocalFile())
                files.append(url);
        }
        if (files.isEmpty())
            return std::nullopt;
        return X11DecodedData{target.type, clipboardDataFromFileUrls(files)};
    }
    case Codec::PasswordHint:
        return X11DecodedData{target.type, withoutTrailingNul(data)};
    case Codec::Raw:
    case Codec::TiffAsPng:
        return X11DecodedData{target.type, data};
    }
    return std::nullopt;
}

QList<X11Offer> X11TargetMap::offers(const ClipboardContent& content)
{
    QList<X11Offer> offers;
    auto add = [&](const QByteArray& target, const QString& type, Codec codec,
                   const QByteArray& propertyType = {}) {
        if (isMetaTarget(target) || isInstanceMarker(target))
            return;
        // The first entry to claim a target keeps it, so the content's order decides. After the
        // string type, an entry named "text/plain" adds nothing.
        for (const X11Offer& offer : offers) {
            if (offer.target == target)
                return;
        }
        offers.append({target, type, codec, propertyType.isEmpty() ? target : propertyType});
    };
    // Looked up before the loop because links and files both want text/uri-list. If the URL entry
    // came first, it would claim the target and the files would be missing from it.
    const bool hasFiles = content.hasType(id(ClipboardTypeIds::FileUrl));
    for (const ClipboardContent::Entry& entry : content.entries()) {
        const QString& type = entry.first;
        if (type == QLatin1String(ClipboardTypeIds::String)) {
            add("UTF8_STRING", type, Codec::Text);
            add("text/plain;charset=utf-8", type, Codec::Text);
            add("text/plain", type, Codec::Text);
            add("STRING", type, Codec::Latin1Text);
            // TEXT leaves the encoding to the owner, so the reply has to name the one used.
            add("TEXT", type, Codec::Text, "UTF8_STRING");
        } else if (type == QLatin1String(ClipboardTypeIds::Html)) {
            add("text/html", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Rtf)) {
            add("text/rtf", type, Codec::Raw);
            add("application/rtf", type, Codec::Raw);
            add("text/richtext", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Png)) {
            add("image/png", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Tiff)) {
            add("image/tiff", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Jpeg)) {
            add("image/jpeg", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Gif)) {
            add("image/gif", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Bmp)) {
            add("image/bmp", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Webp)) {
            add("image/webp", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Pdf)) {
            add("application/pdf", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::Svg)) {
            add("image/svg+xml", type, Codec::Raw);
        } else if (type == QLatin1String(ClipboardTypeIds::FileUrl)) {
            add("text/uri-list", type, Codec::UriList);
            add("x-special/gnome-copied-files", type, Codec::GnomeCopiedFiles);
            add("application/x-kde4-urilist", type, Codec::UriList);
        } else if (type == QLatin1String(ClipboardTypeIds::Url)) {
            add("text/x-moz-url", type, Codec::MozUrl);
            add("_NETSCAPE_URL", type, Codec::NetscapeUrl);
            if (!hasFiles)
                add("text/uri-list", type, Codec::UriList);
        } else if (type == QLatin1String(ClipboardTypeIds::Concealed)) {
            add(type.toUtf8(), type, Codec::Raw);
            add("x-kde-passwordManagerHint", type, Codec::PasswordHint);
        } else {
            add(type.toUtf8(), type, Codec::Raw);
        }
    }
    // Only the offer is made here; the conversion runs in encode, when image/png is actually
    // requested.
    if (content.hasType(id(ClipboardTypeIds::Tiff)) && !content.hasType(id(ClipboardTypeIds::Png)))
        add("image/png", id(ClipboardTypeIds::Tiff), Codec::TiffAsPng);
    return offers;
}

std::optional<QByteArray> X11TargetMap::encode(const X11Offer& offer, const QByteArray& data)
{
    switch (offer.codec) {
    case Codec::Latin1Text: {
        const QString text = QString::fromUtf8(data);
        // toLatin1 would replace what doesn't fit, so such text is refused whole. "é" becomes the
        // single byte E9, while "€" (U+20AC) gives no reply.
        for (const QChar c : text) {
            if (c.unicode() > 0xff)
                return std::nullopt;
        }
        return text.toLatin1();
    }
    case Codec::MozUrl: {
        const QString url = QString::fromUtf8(data).trimmed();
        QByteArray bytes;
        bytes.reserve(url.size() * 2);
        // The low byte goes first whatever the host's byte order, and no mark is written, which is
        // what decodeUtf16 assumes by default: "h" becomes 68 00.
        for (const QChar c : url) {
            bytes.append(char(c.unicode() & 0xff));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }
    case Codec::UriList: {
        QByteArray list;
        // The format ends each line with CRLF, the last one too.
        for (const QUrl& url : urlLines(data))
            list += url.toEncoded() + "\r\n";
        return list;
    }
    case Codec::GnomeCopiedFiles: {
        QByteArrayList lines{"copy"};
        for (const QUrl& url : urlLines(data))
            lines.append(url.toEncoded());
        return lines.join('\n');
    }
    case Codec::PasswordHint:
        // The stored data is ignored: offers adds this codec only for a concealed entry, whose
        // presence is the whole message.
        return QByteArray("secret");
    case Codec::TiffAsPng: {
        const QImage image = QImage::fromData(data, "TIFF");
        if (image.isNull())
            return std::nullopt;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return std::nullopt;
        return png;
    }
    case Codec::Text:
    case Codec::Html:
    case Codec::NetscapeUrl:
    case Codec::Raw:
        return data;
    }
    return std::nullopt;
}
