/*
 * Turns one old record into the dictionary that the store imports, without touching a clipboard.
 * convertLegacyClip() first reads the creator and the time, then renames the record's byte values
 * through typeIdentifier() into one set of representations. That set decides the kind and the
 * text, and it is also what gets hashed and archived. A record without an image, text or link
 * gives nothing, and so does one whose deciding text can't be decoded.
 */
#include "store/folders/LegacyClipConverter.h"

#include "foundation/utilities/LinkDetector.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/DateFormats.h"
#include "platform/dates/DateFormatter.h"
#include "store/model/ClipArchive.h"
#include "store/model/ClipHash.h"

#include <QTimeZone>

#include <utility>

namespace {

// Older pasteboard type names (the constants' names and the strings they
// stood for) and the identifiers that replaced them.
constexpr std::pair<const char*, QLatin1StringView> kLegacyNames[] = {
    {"NSStringPboardType", ClipboardType::String},
    {"NeXT plain ascii pasteboard type", ClipboardType::String},
    {"NSRTFPboardType", ClipboardType::RTF},
    {"NeXT Rich Text Format v1.0 pasteboard type", ClipboardType::RTF},
    {"NSRTFDPboardType", ClipboardType::RTFD},
    {"NeXT RTFD pasteboard type", ClipboardType::RTFD},
    {"NSHTMLPboardType", ClipboardType::HTML},
    {"Apple HTML pasteboard type", ClipboardType::HTML},
    {"NSPDFPboardType", ClipboardType::PDF},
    {"Apple PDF pasteboard type", ClipboardType::PDF},
    {"NSTIFFPboardType", ClipboardType::TIFF},
    {"NeXT TIFF v4.0 pasteboard type", ClipboardType::TIFF},
    {"Apple PNG pasteboard type", ClipboardType::PNG},
    {"NSURLPboardType", ClipboardType::URL},
    {"Apple URL pasteboard type", ClipboardType::URL},
    {"NSColorPboardType", ClipboardType::Color},
    {"NSColor pasteboard type", ClipboardType::Color},
    {"NSFontPboardType", ClipboardType::Font},
    {"NeXT font pasteboard type", ClipboardType::Font},
    {"NSRulerPboardType", ClipboardType::Ruler},
    {"NeXT ruler pasteboard type", ClipboardType::Ruler},
    {"NSSoundPboardType", ClipboardType::Sound},
    {"NXSoundPboardType", ClipboardType::Sound},
    {"NSTabularTextPboardType", ClipboardType::TabularText},
    {"NeXT tabular text pasteboard type", ClipboardType::TabularText},
    {"NSMultipleTextSelectionPboardType", ClipboardType::MultipleTextSelection},
    {"NSFindPanelSearchOptionsPboardType", ClipboardType::TextFinderOptions},
    {"NXFileContentsPboardType", QLatin1StringView("NSFileContentsPboardType")},
};

const QString kCreatorKey = QStringLiteral("TessarineClipCreator");
const QString kTimeKey = QStringLiteral("TessarineClipTime");
// Built from the two constants above, which must stay defined before it: statics of one file are
// initialized in order. The creator and the time are read by name and don't count as
// representations.
const QStringList kDroppedKeys = {kCreatorKey, kTimeKey, QStringLiteral("TessarineClipHashValue"),
                                  QStringLiteral("TessarineHotkey"),
                                  QStringLiteral("TessarineClipIsLocked")};

// Text from UTF-8 bytes; nothing when the value is no data or not UTF-8.
std::optional<QString> utf8Text(const QVariant& value)
{
    // Checked first because QVariant would also convert strings and numbers to bytes; values of
    // those types count as missing here.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return utf8Text(value.toByteArray());
}

} // namespace

namespace LegacyClipConverter {

const QStringList& keptTypes()
{
    // Every identifier that the table of older names leads to is in this list too, so both ways
    // through typeIdentifier() end in a kept type. A new table row needs its identifier here as
    // well.
    static const QStringList types = {
        ClipboardType::URL,
        ClipboardType::Color,
        QStringLiteral("NSFileContentsPboardType"),
        ClipboardType::FileURL,
        ClipboardType::TextFinderOptions,
        ClipboardType::Font,
        ClipboardType::HTML,
        ClipboardType::MultipleTextSelection,
        ClipboardType::PDF,
        ClipboardType::PNG,
        ClipboardType::RTF,
        ClipboardType::RTFD,
        ClipboardType::Ruler,
        ClipboardType::Sound,
        ClipboardType::String,
        ClipboardType::TabularText,
        ClipboardType::TIFF,
    };
    return types;
}

QString typeIdentifier(const QString& recordKey)
{
    // Current identifiers pass unchanged before the table is searched. Both comparisons are exact,
    // including case and spaces.
    if (keptTypes().contains(recordKey))
        return recordKey;
    for (const auto& [legacy, identifier] : kLegacyNames) {
        if (recordKey == QLatin1String(legacy))
            return identifier;
    }
    return {};
}

std::optional<QVariantMap> convertLegacyClip(const QVariantMap& record, const QDateTime& now,
                                             QString* dropReason)
{
    // Lets a failing branch record its reason and return nothing in one statement; callers that
    // pass no dropReason just get nothing.
    auto drop = [dropReason](const QString& why) -> std::optional<QVariantMap> {
        if (dropReason)
            *dropReason = why;
        return std::nullopt;
    };
    QVariantMap clip;
    clip.insert(QStringLiteral("appName"),
                utf8Text(record.value(kCreatorKey)).value_or(QStringLiteral("Tessarine Pro")));
    if (const std::optional<QString> time = utf8Text(record.value(kTimeKey))) {
        // A fixed machine format: parsed with fixed digits, in local time.
        DateFormatter formatter(DateFormat::LegacyClipTime, DateFormatter::posixLocaleId(),
                                QTimeZone::systemTimeZone());
        if (const std::optional<QDateTime> date = formatter.parse(*time))
            clip.insert(QStringLiteral("creationDate"), *date);
    } else {
        // Reached when the time is missing, is no byte array or is not UTF-8. Text that doesn't
        // parse as a time sets no date at all.
        clip.insert(QStringLiteral("creationDate"), now);
    }

    // The representations: one per identifier; a record that holds both an
    // identifier and an older name for it keeps the identifier's data.
    ClipDictionary data;
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        if (kDroppedKeys.contains(it.key()) || it.value().typeId() != QMetaType::QByteArray)
            continue;
        const QString type = typeIdentifier(it.key());
        // The map is walked in key order, so of two older names for one type the first wins:
        // "NSStringPboardType" comes before "NeXT plain ascii pasteboard type". The identifier
        // itself passes this test wherever it comes in the order.
        if (type.isEmpty() || (data.contains(type) && it.key() != type))
            continue;
        data.insert(type, it.value().toByteArray());
    }

    QString kind;
    QString text;
    // The order of the branches sets the priority. A record with "NeXT TIFF v4.0 pasteboard type"
    // and "NSStringPboardType" becomes an image without clipText, yet its string bytes stay in the
    // data.
    if (data.contains(ClipboardType::PNG) || data.contains(ClipboardType::TIFF)) {
        kind = ClipKind::Image;
    } else if (data.contains(ClipboardType::String)) {
        const std::optional<QString> string = utf8Text(data.value(ClipboardType::String));
        if (!string)
            return drop(QStringLiteral("its text is not UTF-8"));
        // Cut before the link search, so a link that starts after the first 2001 characters leaves
        // the clip a plain text.
        text = leadingCharacters(*string, kMaxClipTextCharacters);
        kind = firstDetectedURL(text) ? ClipKind::URL : ClipKind::Text;
    } else if (data.contains(ClipboardType::URL)) {
        // An undecodable link doesn't drop the record, unlike undecodable text: the clip stays a
        // URL without clipText, and its bytes are kept.
        text = utf8Text(data.value(ClipboardType::URL)).value_or(QString());
        kind = ClipKind::URL;
    } else {
        // Other kept types don't carry a clip alone: a record with just RTF or HTML ends here.
        return drop(QStringLiteral("it holds no image, text or link"));
    }

    if (!text.isEmpty())
        clip.insert(QStringLiteral("clipText"), text);
    // Hashes the renamed and filtered representations, not the cut clipText, so equal bytes under
    // an older name or its identifier give the same hash.
    clip.insert(QStringLiteral("hashKey"), ClipHash::clipboardHash(data));
    clip.insert(QStringLiteral("osType"), QString(PlatformName::MacOS));
    clip.insert(QStringLiteral("title"), QStringLiteral(""));
    clip.insert(QStringLiteral("tags"), QStringLiteral(""));
    clip.insert(QStringLiteral("dataDictionary"), ClipArchive::archive(data));
    clip.insert(QStringLiteral("isSystemClip"), qint64(0));
    clip.insert(QStringLiteral("category"), kind);
    return clip;
}

} // namespace LegacyClipConverter
