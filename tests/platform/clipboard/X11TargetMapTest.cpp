/*
 * Checks the translation between X11 selection targets and the clipboard's type identifiers in
 * both directions, by passing plain values to static functions of X11TargetMap. For reading, a
 * list of offered target names becomes an ordered plan, and each reply is then decoded into a type
 * and its data. For writing, a ClipboardContent becomes a list of offers, and each offer is
 * encoded into the bytes a requesting program gets. Most expectations compare whole lists, so the
 * order of targets is as much under test as their presence.
 */
#include "platform/clipboard/X11TargetMap.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"

#include <QBuffer>
#include <QHash>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using Ids = ClipboardTypeIds;

// "target=type" for every read target; fallbacks are marked with "?".
QStringList describe(const QList<X11ReadTarget>& plan)
{
    // Turns each plan entry into one string, so a single list comparison covers order, type and
    // fallback mark. A fallback TEXT entry reads "TEXT?=public.utf8-plain-text"; an entry with an
    // empty type ends in "=", as the password hint does.
    QStringList lines;
    for (const X11ReadTarget& entry : plan)
        lines.append(QString::fromLatin1(entry.target) + (entry.fallback ? "?=" : "=") +
                     entry.type);
    return lines;
}

QList<QByteArray> targets(std::initializer_list<const char*> names)
{
    QList<QByteArray> list;
    for (const char* name : names)
        list.append(name);
    return list;
}

// Keeps the order of offers(), so a position in this list is also the index of that offer in the
// list offers() returns. The TIFF test relies on that when it takes the offer at index 1.
QStringList offeredTargets(const ClipboardContent& content)
{
    QStringList names;
    for (const X11Offer& offer : X11TargetMap::offers(content))
        names.append(QString::fromLatin1(offer.target));
    return names;
}

} // namespace

// One program's offer and the plan it must lead to. The owner text is only printed when the case
// fails; expected uses the notation of describe() and its order counts.
struct PlanCase {
    const char* owner;
    QList<QByteArray> offered;
    QStringList expected;
};

class ReadPlan : public ::testing::TestWithParam<PlanCase> {};

// The plan has its own order, whatever order the owner lists its targets in. In the "GTK text"
// case TEXT is offered before STRING, yet STRING is planned first; in the browser selection
// text/html is offered first, yet UTF8_STRING leads. The first target of an identifier is the
// preferred one and later ones for the same identifier are marked as fallbacks, so STRING carries
// no mark when it is the only text target.
TEST_P(ReadPlan, OnePreferredTargetPerIdentifierThenTheRestUnderTheirOwnNames)
{
    EXPECT_EQ(describe(X11TargetMap::readPlan(GetParam().offered)), GetParam().expected)
        << GetParam().owner;
}

// Meta targets such as TARGETS and TIMESTAMP never reach a plan. Of several raster formats one is
// read: PNG if offered, otherwise TIFF before JPEG, while SVG stays beside PNG because it has an
// identifier of its own. A raster format without an identifier is read under its own name when it
// is alone. The password hint and the marker types come before the data, and the hint has an empty
// type because it yields no clipboard entry of its own name.
INSTANTIATE_TEST_SUITE_P(
    Owners, ReadPlan,
    ::testing::Values(
        PlanCase{
            "GTK text",
            targets({"TIMESTAMP", "TARGETS", "MULTIPLE", "SAVE_TARGETS", "UTF8_STRING",
                     "COMPOUND_TEXT", "TEXT", "STRING", "text/plain;charset=utf-8", "text/plain"}),
            {"UTF8_STRING=public.utf8-plain-text",
             "text/plain;charset=utf-8?=public.utf8-plain-text", "STRING?=public.utf8-plain-text",
             "TEXT?=public.utf8-plain-text", "text/plain?=public.utf8-plain-text"}},
        PlanCase{"Latin-1 only owner",
                 targets({"TARGETS", "STRING"}),
                 {"STRING=public.utf8-plain-text"}},
        PlanCase{"browser selection with markup",
                 targets({"TARGETS", "text/html", "text/_moz_htmlcontext", "UTF8_STRING",
                          "text/x-moz-url-priv"}),
                 {"UTF8_STRING=public.utf8-plain-text", "text/html=public.html",
                  "text/_moz_htmlcontext=text/_moz_htmlcontext",
                  "text/x-moz-url-priv=text/x-moz-url-priv"}},
        PlanCase{"image with synthesised conversions",
                 targets({"TARGETS", "application/x-qt-image", "image/bmp", "image/jpeg",
                          "image/png", "image/tiff", "image/x-icon", "image/svg+xml"}),
                 {"image/png=public.png", "image/svg+xml=public.svg-image"}},
        // Every image a GTK program copies comes in each format its image
        // library can write, under all their names: the icon format also as
        // application/ico and text/ico (99 KB each beside a 1 KB PNG).
        PlanCase{"browser's Copy Image",
                 targets({"TIMESTAMP",
                          "TARGETS",
                          "MULTIPLE",
                          "SAVE_TARGETS",
                          "text/html",
                          "text/_moz_htmlinfo",
                          "text/_moz_htmlcontext",
                          "image/png",
                          "image/jpeg",
                          "image/bmp",
                          "image/x-bmp",
                          "image/x-MS-bmp",
                          "image/x-icon",
                          "image/x-ico",
                          "image/x-win-bitmap",
                          "image/vnd.microsoft.icon",
                          "application/ico",
                          "image/ico",
                          "image/icon",
                          "text/ico",
                          "image/tiff"}),
                 {"text/html=public.html", "image/png=public.png",
                  "text/_moz_htmlinfo=text/_moz_htmlinfo",
                  "text/_moz_htmlcontext=text/_moz_htmlcontext"}},
        PlanCase{
            "image editor's copy",
            targets({"TIMESTAMP", "TARGETS", "MULTIPLE", "SAVE_TARGETS", "image/png", "image/bmp",
                     "image/x-bmp", "image/x-MS-bmp", "image/x-icon", "image/x-ico",
                     "image/x-win-bitmap", "image/vnd.microsoft.icon", "application/ico",
                     "image/ico", "image/icon", "text/ico", "image/tiff", "image/jpeg"}),
            {"image/png=public.png"}},
        PlanCase{"TIFF and JPEG only",
                 targets({"image/jpeg", "image/tiff"}),
                 {"image/tiff=public.tiff"}},
        PlanCase{"an unusual raster format alone",
                 targets({"image/x-portable-pixmap"}),
                 {"image/x-portable-pixmap=image/x-portable-pixmap"}},
        PlanCase{"file manager copy",
                 targets({"x-special/gnome-copied-files", "text/uri-list", "UTF8_STRING"}),
                 {"UTF8_STRING=public.utf8-plain-text", "text/uri-list=public.file-url",
                  "x-special/gnome-copied-files?=public.file-url"}},
        PlanCase{"password manager",
                 targets({"TARGETS", "UTF8_STRING", "x-kde-passwordManagerHint"}),
                 {"x-kde-passwordManagerHint=", "UTF8_STRING=public.utf8-plain-text"}},
        PlanCase{"marker types offered by name",
                 targets({"UTF8_STRING", "org.nspasteboard.TransientType",
                          "org.nspasteboard.ConcealedType", "application/x-custom"}),
                 {"org.nspasteboard.ConcealedType=org.nspasteboard.ConcealedType",
                  "org.nspasteboard.TransientType=org.nspasteboard.TransientType",
                  "UTF8_STRING=public.utf8-plain-text",
                  "application/x-custom=application/x-custom"}},
        PlanCase{"documents",
                 targets({"application/pdf", "text/rtf", "application/rtf"}),
                 {"text/rtf=public.rtf", "application/rtf?=public.rtf",
                  "application/pdf=com.adobe.pdf"}},
        PlanCase{"links",
                 targets({"_NETSCAPE_URL", "text/x-moz-url"}),
                 {"text/x-moz-url=public.url", "_NETSCAPE_URL?=public.url"}},
        PlanCase{
            "meta targets only", targets({"TARGETS", "TIMESTAMP", "MULTIPLE", "DELETE"}), {}}));

TEST(X11TargetMapDecode, TextRepliesBecomeUtf8)
{
    // The encoding follows the type of the reply, the third argument, and not the target asked
    // for. This one entry asks for STRING: a STRING reply is Latin-1, so E9 becomes C3 A9, while a
    // UTF8_STRING reply keeps its C3 A9 unchanged.
    const X11ReadTarget text{"STRING", Ids::String, X11TargetCodec::Text, false};
    EXPECT_EQ(X11TargetMap::decode(text, "caf\xe9", "STRING")->data, QByteArray("caf\xc3\xa9"));
    EXPECT_EQ(X11TargetMap::decode(text, "caf\xc3\xa9", "UTF8_STRING")->data,
              QByteArray("caf\xc3\xa9"));
    // The explicit length of 4 keeps the trailing nul in the input; decoding has to drop it.
    EXPECT_EQ(X11TargetMap::decode(text, QByteArray("nul\0", 4), "UTF8_STRING")->data,
              QByteArray("nul"));
}

// A text sent as UTF-8 that isn't stays a text: what decodes is kept as it
// is, each byte that doesn't becomes U+FFFD. (Left as it came, the copy made
// no clip at all.)
TEST(X11TargetMapDecode, TextThatIsNotUtf8KeepsWhatDecodes)
{
    // U+FFFD takes three bytes in UTF-8, so a repaired text can be longer than what was sent.
    const QByteArray r = QString(QChar::ReplacementCharacter).toUtf8();
    const QByteArray ascii(3 * 1024, 'a');
    struct Case {
        const char* what;
        QByteArray target;
        QByteArray sent;
        QByteArray text;
    };
    // Some literals are split before "b" because a hex escape would swallow it as another digit.
    // The surrogates row holds D83D and DE00 encoded separately, the same character the last row
    // sends properly as F0 9F 98 80; the separate form is invalid, so its six bytes give six
    // replacements. The cut sequence is given a length of 3 so that its nul is included: E2 and 82
    // are each replaced and the nul is dropped.
    const Case cases[] = {
        {"a Latin-1 byte at the end", "UTF8_STRING", "x-caf\xe9", "x-caf" + r},
        {"a stray byte", "UTF8_STRING", QByteArray("z-a\xff") + "b", "z-a" + r + "b"},
        {"a stray byte in 6 KB", "UTF8_STRING", ascii + "\xff" + ascii, ascii + r + ascii},
        {"surrogates one by one", "UTF8_STRING", "\xed\xa0\xbd\xed\xb8\x80", r.repeated(6)},
        {"an overlong form", "text/plain;charset=utf-8", QByteArray("a\xc0\xaf") + "b",
         "a" + r + r + "b"},
        {"a cut sequence and a nul", "TEXT", QByteArray("\xe2\x82\0", 3), r + r},
        {"valid, as it is", "UTF8_STRING", "caf\xc3\xa9 \xf0\x9f\x98\x80",
         "caf\xc3\xa9 \xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's target serves both as the target asked for and as the reply type, as when an
        // owner answers with the type it was asked for.
        const X11ReadTarget text{c.target, Ids::String, X11TargetCodec::Text, false};
        const std::optional<X11DecodedData> decoded = X11TargetMap::decode(text, c.sent, c.target);
        // Has to stop the test here, since the next lines dereference the result.
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->type, QString(Ids::String));
        EXPECT_EQ(decoded->data, c.text);
        EXPECT_TRUE(isValidUtf8(decoded->data));
    }
}

TEST(X11TargetMapDecode, HtmlInUtf16IsTurnedIntoUtf8)
{
    const X11ReadTarget html{"text/html", Ids::Html, X11TargetCodec::Html, false};
    const QString markup = QStringLiteral(u"<b>grüß</b>");
    // FF FE is the little-endian byte order mark. The text after it is copied in the machine's own
    // byte order, so the two agree on a little-endian machine. The length is given in bytes, 11
    // code units times 2 here, because the zero high bytes of the ASCII letters would end a C
    // string early.
    QByteArray utf16("\xff\xfe");
    utf16.append(reinterpret_cast<const char*>(markup.utf16()), markup.size() * 2);
    EXPECT_EQ(X11TargetMap::decode(html, utf16, "text/html")->data, markup.toUtf8());
    // All three replies carry the type text/html, so the encoding has to be found from the bytes:
    // with the mark, without it, and for markup that is UTF-8 already.
    EXPECT_EQ(X11TargetMap::decode(html, utf16.mid(2), "text/html")->data, markup.toUtf8());
    EXPECT_EQ(X11TargetMap::decode(html, markup.toUtf8(), "text/html")->data, markup.toUtf8());
}

TEST(X11TargetMapDecode, LinksAndFileLists)
{
    const X11ReadTarget moz{"text/x-moz-url", Ids::Url, X11TargetCodec::MozUrl, false};
    const QString mozValue = QStringLiteral("https://example.org/a\nExample");
    // The value is UTF-16 without a byte order mark: the address, a line feed, then the title.
    // Only the address is kept.
    const QByteArray mozBytes(reinterpret_cast<const char*>(mozValue.utf16()), mozValue.size() * 2);
    EXPECT_EQ(X11TargetMap::decode(moz, mozBytes, "text/x-moz-url")->data,
              QByteArray("https://example.org/a"));

    const X11ReadTarget list{"text/uri-list", Ids::FileUrl, X11TargetCodec::UriList, false};
    // Comment lines are dropped and the files are joined by CRLF with none after the last. Escapes
    // such as %20 stay as they are, since the stored value is still a list of URLs.
    std::optional<X11DecodedData> files = X11TargetMap::decode(
        list, "# comment\r\nfile:///tmp/a.txt\r\nfile:///tmp/b%20c.txt\r\n", "text/uri-list");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->type, QString::fromLatin1(Ids::FileUrl));
    EXPECT_EQ(files->data, QByteArray("file:///tmp/a.txt\r\nfile:///tmp/b%20c.txt"));

    // A list of web links is a link, not files.
    std::optional<X11DecodedData> link =
        X11TargetMap::decode(list, "https://example.org/\r\n", "text/uri-list");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->type, QString::fromLatin1(Ids::Url));
    // A list with nothing but an empty line gives no result at all, rather than an entry with
    // empty data.
    EXPECT_FALSE(X11TargetMap::decode(list, "\r\n", "text/uri-list"));

    const X11ReadTarget gnome{"x-special/gnome-copied-files", Ids::FileUrl,
                              X11TargetCodec::GnomeCopiedFiles, false};
    // The first line names the operation, cut or copy, and is dropped. The rest is rejoined with
    // CRLF, so both file list targets end in the same stored form.
    EXPECT_EQ(X11TargetMap::decode(gnome, "cut\nfile:///tmp/a\nfile:///tmp/b", "x")->data,
              QByteArray("file:///tmp/a\r\nfile:///tmp/b"));
}

TEST(X11TargetMapDecode, SecretHint)
{
    EXPECT_TRUE(X11TargetMap::isSecretHint("secret"));
    // The hint may come with its terminating nul and must still be recognised.
    EXPECT_TRUE(X11TargetMap::isSecretHint(QByteArray("secret\0", 7)));
    EXPECT_FALSE(X11TargetMap::isSecretHint("accepted"));
    EXPECT_TRUE(X11TargetMap::offersConcealedMarker(targets({"UTF8_STRING", Ids::Concealed})));
    EXPECT_FALSE(X11TargetMap::offersConcealedMarker(targets({"UTF8_STRING"})));
}

TEST(X11TargetMapOffers, EveryTargetOfEachIdentifierInContentOrder)
{
    // Identifiers follow the order they were set in, here markup before text, unlike a read plan,
    // which puts text first. Within one identifier the order of targets is fixed. An identifier
    // without X11 names of its own, such as com.apple.webarchive, is offered under its own name,
    // and the concealed marker is offered even though its data is empty, with the password hint
    // added.
    ClipboardContent content;
    content.setData(Ids::Html, "<b>x</b>");
    content.setData(Ids::String, "x");
    content.setData(Ids::FileUrl, "file:///tmp/a\r\nfile:///tmp/b");
    content.setData("com.apple.webarchive", "archive");
    content.setData(Ids::Concealed, {});
    EXPECT_EQ(offeredTargets(content),
              (QStringList{"text/html", "UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                           "STRING", "TEXT", "text/uri-list", "x-special/gnome-copied-files",
                           "application/x-kde4-urilist", "com.apple.webarchive",
                           "org.nspasteboard.ConcealedType", "x-kde-passwordManagerHint"}));
}

// A copy made in LibreOffice (or a GTK text view, or Chromium) carries a
// target that names the process it came from; offered again by us, that
// process would paste its own latest copy in place of this clip. Every data
// format stays.
TEST(X11TargetMapOffers, TargetsNamingTheCopyingProcessAreNeverOfferedAgain)
{
    // Three of the eight entries name the copying process and vanish. The remaining five give
    // eleven targets: three for RTF, five for text and one for each of the others.
    ClipboardContent content;
    content.setData(Ids::Rtf, "{\\rtf1 AAA first}");
    content.setData("application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed "
                    "Source (XML)\"",
                    "PK-zip");
    content.setData(Ids::String, "AAA first");
    content.setData("application/x-libreoffice-internal-id-4242", {});
    content.setData("GTK_TEXT_BUFFER_CONTENTS", QByteArray(8, '\x01'));
    content.setData("application/x-gtk-text-buffer-rich-text", "GTKTEXTBUFFERCONTENTS-0001");
    content.setData("chromium/x-internal-source-rfh-token", "token");
    content.setData("chromium/x-source-url", "https://example.org/");
    EXPECT_EQ(
        offeredTargets(content),
        (QStringList{"text/rtf", "application/rtf", "text/richtext",
                     "application/x-openoffice-embed-source-xml;windows_formatname=\"Star "
                     "Embed Source (XML)\"",
                     "UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING", "TEXT",
                     "application/x-gtk-text-buffer-rich-text", "chromium/x-source-url"}));
    // Two different numbers after the LibreOffice prefix are both recognised, so the number plays
    // no part.
    for (const char* marker :
         {"application/x-libreoffice-internal-id-4242", "application/x-libreoffice-internal-id-1",
          "GTK_TEXT_BUFFER_CONTENTS", "chromium/x-internal-source-rfh-token"})
        EXPECT_TRUE(X11TargetMap::isInstanceMarker(marker)) << marker;
    // These names resemble the markers or are private to a toolkit, but they carry data, so they
    // must not be caught.
    for (const char* data : {"application/x-openoffice-link;windows_formatname=\"Link\"",
                             "application/x-gtk-text-buffer-rich-text", "text/_moz_htmlcontext",
                             "application/x-qt-image", "UTF8_STRING"})
        EXPECT_FALSE(X11TargetMap::isInstanceMarker(data)) << data;
}

TEST(X11TargetMapOffers, TiffOnlyImageIsAlsoOfferedAsPng)
{
    // Width and height differ so that an image with its sides swapped would not pass.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    // Writing TIFF depends on an image format plugin of Qt; without one save() returns false and
    // the test stops here.
    ASSERT_TRUE(image.save(&buffer, "TIFF"));

    ClipboardContent content;
    content.setData(Ids::Tiff, tiff);
    const QList<X11Offer> offers = X11TargetMap::offers(content);
    ASSERT_EQ(offeredTargets(content), (QStringList{"image/tiff", "image/png"}));
    // The PNG is made from the TIFF data when the offer is encoded. Data that cannot be read as an
    // image gives no value, as checked below.
    const std::optional<QByteArray> png = X11TargetMap::encode(offers.at(1), tiff);
    ASSERT_TRUE(png);
    const QImage decoded = QImage::fromData(*png, "PNG");
    EXPECT_EQ(decoded.size(), QSize(4, 3));
    EXPECT_FALSE(X11TargetMap::encode(offers.at(1), "not a tiff"));

    // A PNG in the content takes the place of the converted one: the target list stays the same,
    // without a second image/png, but the codec is now Raw, so no conversion is made. The bytes
    // need not be a real PNG, since only the offer is looked at.
    content.setData(Ids::Png, "png");
    EXPECT_EQ(offeredTargets(content), (QStringList{"image/tiff", "image/png"}));
    EXPECT_EQ(X11TargetMap::offers(content).at(1).codec, X11TargetCodec::Raw);
}

TEST(X11TargetMapOffers, EncodingsOfTheDesktopFormats)
{
    ClipboardContent content;
    content.setData(Ids::String, "caf\xc3\xa9");
    content.setData(Ids::Url, "https://example.org/");
    content.setData(Ids::FileUrl, "file:///tmp/a%20b");
    // The values stay optional so that a failed encoding would differ from an empty reply.
    QHash<QByteArray, std::optional<QByteArray>> replies;
    QHash<QByteArray, QByteArray> propertyTypes;
    for (const X11Offer& offer : X11TargetMap::offers(content)) {
        replies.insert(offer.target, X11TargetMap::encode(offer, *content.data(offer.type)));
        propertyTypes.insert(offer.target, offer.propertyType);
    }
    EXPECT_EQ(replies.value("STRING"), QByteArray("caf\xe9"));
    // TEXT leaves the encoding to the owner of the selection, so the property type has to tell the
    // requester which one was used.
    EXPECT_EQ(propertyTypes.value("TEXT"), QByteArray("UTF8_STRING"));
    // The stored list has no final line end, but the format ends each line with CRLF, so encoding
    // adds it. The GNOME form below starts with the operation and has no line end after the last
    // file.
    EXPECT_EQ(replies.value("text/uri-list"), QByteArray("file:///tmp/a%20b\r\n"));
    EXPECT_EQ(replies.value("x-special/gnome-copied-files"), QByteArray("copy\nfile:///tmp/a%20b"));
    const QString url = QStringLiteral("https://example.org/");
    EXPECT_EQ(replies.value("text/x-moz-url"),
              QByteArray(reinterpret_cast<const char*>(url.utf16()), url.size() * 2));

    ClipboardContent greek;
    greek.setString(Ids::String, QStringLiteral(u"αβγ"));
    // STRING is the fourth of the five text targets, hence index 3; the assertion that follows
    // guards that position.
    const X11Offer string = X11TargetMap::offers(greek).at(3);
    ASSERT_EQ(string.target, QByteArray("STRING"));
    // STRING is Latin-1, which has no Greek letters. Encoding fails as a whole instead of sending
    // a text with characters replaced.
    EXPECT_FALSE(X11TargetMap::encode(string, *greek.data(Ids::String)));
}
