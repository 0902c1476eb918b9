/*
 * Reads the editable text out of a clip's dictionary and builds a new dictionary around the edited
 * text. load() looks only at the RTF and String entries and either fills in their text or gives
 * the reason it can't be edited. edited() sorts each key by roleOf(), first to make sure there is
 * a text entry at all, then to re-encode, drop or copy each one. The dictionary passed in is never
 * changed, so a refusal leaves the caller with the old clip whole.
 */
#include "editors/clipeditor/ClipTextWriteBack.h"

#include "foundation/utilities/EditableText.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/rtf/Rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace ClipTextWriteBack {

namespace {

// The two UTF-16 roles differ only in the byte-order mark. Stale entries are dropped on writing,
// and other entries are copied as they are.
enum class Role { rtf, utf8, utf16, utf16External, stale, other };

Role roleOf(const QString& key)
{
    // Built on the first call and kept. Keys match exactly, and one that isn't listed counts as
    // other, so a further text type must be added here or its old text would be carried into the
    // edited clip.
    static const QHash<QString, Role> roles = {
        {QString(ClipboardType::RTF), Role::rtf},
        {QString(ClipboardType::LegacyRTF), Role::rtf},
        {QStringLiteral("NSRTFPboardType"), Role::rtf},
        {QString(ClipboardType::String), Role::utf8},
        {QStringLiteral("NSStringPboardType"), Role::utf8},
        {QStringLiteral("NeXT plain ascii pasteboard type"), Role::utf8},
        {QStringLiteral("public.plain-text"), Role::utf8},
        {QStringLiteral("public.text"), Role::utf8},
        {QStringLiteral("public.utf16-plain-text"), Role::utf16},
        {QStringLiteral("public.utf16-external-plain-text"), Role::utf16External},
        // Other forms of the old text: they go.
        {QString(ClipboardType::HTML), Role::stale},
        {QString(ClipboardType::LegacyHTML), Role::stale},
        {QStringLiteral("NSHTMLPboardType"), Role::stale},
        {QString(ClipboardType::RTFD), Role::stale},
        {QStringLiteral("NSRTFDPboardType"), Role::stale},
        {QStringLiteral("NeXT RTFD pasteboard type"), Role::stale},
        {QString(ClipboardType::WebArchive), Role::stale},
        {QString(ClipboardType::LegacyWebArchive), Role::stale},
        {QString(ClipboardType::TabularText), Role::stale},
    };
    return roles.value(key, Role::other);
}

QByteArray utf16Bytes(const QString& text, bool withMark)
{
    // The low byte goes first whatever the machine's own order. "A" (U+0041) with the mark becomes
    // FF FE 41 00, and a character outside the basic plane goes out as its two surrogates.
    QByteArray bytes;
    if (withMark)
        bytes.append("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

// The start of UTF-8 text as EditableText shows it. A UTF-16 unit takes at
// most three bytes, so three times the shown characters hold them all; the
// cut goes back to the start of a character.
QString utf8Start(const QByteArray& bytes)
{
    qsizetype end = std::min(bytes.size(), EditableText::kShownCharacters * 3);
    // A byte of the form 10xxxxxx continues a character. If the limit falls between the C3 and A9
    // of "é", end steps back to the C3, which is then left out as well. The test against the size
    // comes before at(end), since there is no byte there when nothing is cut.
    while (end > 0 && end < bytes.size() && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    return EditableText::shownStart(QString::fromUtf8(bytes.constData(), end));
}

} // namespace

QString plainString(const QTextDocument& document)
{
    // toRawText() keeps non-breaking spaces, which toPlainText() would turn into ordinary ones,
    // but it leaves the Unicode separators to be replaced here.
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

Loaded load(const ClipDictionary& dictionary, bool readRich)
{
    Loaded loaded;
    const auto rtf = dictionary.constFind(QString(ClipboardType::RTF));
    const auto plain = dictionary.constFind(QString(ClipboardType::String));
    // Sizes are checked before anything is decoded, and one entry over the limit is enough to
    // refuse both.
    if ((rtf != dictionary.cend() && rtf->size() > kMaxEditableBytes) ||
        (plain != dictionary.cend() && plain->size() > kMaxEditableBytes)) {
        loaded.problem = QStringLiteral("This clip is too large to edit here.");
        // Its start is shown, decoded from no more bytes than it needs.
        if (plain != dictionary.cend()) {
            loaded.plain = utf8Start(*plain);
            loaded.part = true;
        }
        return loaded;
    }
    if (readRich && rtf != dictionary.cend()) {
        loaded.rich = AttributedText::fromRtf(*rtf);
        // RTF that doesn't read ends the loading even when a plain-text entry is present, because
        // edited() would refuse the same clip later.
        if (!loaded.rich) {
            loaded.problem = QStringLiteral("The clip's rich text cannot be read.");
            return loaded;
        }
    }
    if (plain != dictionary.cend()) {
        loaded.plain = utf8Text(*plain);
        // Only bytes that fail to decode are an error. An entry of no bytes is an empty text, and
        // the lines below make sure plain then holds an empty string, not nothing.
        if (!loaded.plain && !plain->isEmpty()) {
            loaded.problem = QStringLiteral("The clip's text is not valid UTF-8.");
            return loaded;
        }
        if (!loaded.plain)
            loaded.plain = QString();
    }
    return loaded;
}

std::optional<QByteArray> replacedRtfText(const QByteArray& rtf, const QString& text)
{
    QTextDocument old;
    if (!Rtf::read(rtf, &old))
        return std::nullopt;
    // The formatting of the first character (of the empty first paragraph
    // when there is none).
    QTextCursor first(&old);
    const QTextBlockFormat blockFormat = first.blockFormat();
    QTextCharFormat charFormat = first.charFormat();
    // charFormat() describes the character before the cursor, so the cursor has to pass the first
    // character to get its format.
    if (!old.isEmpty()) {
        first.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        charFormat = first.charFormat();
    }
    QTextDocument edited;
    // Whatever the copied formats leave unset comes from the default font, so the new document
    // needs the old one's.
    edited.setDefaultFont(old.defaultFont());
    QTextCursor cursor(&edited);
    cursor.setBlockFormat(blockFormat);
    // Gives the paragraph its character format even when the text is empty and insertText() adds
    // nothing to carry it.
    cursor.setBlockCharFormat(charFormat);
    // Each "\n" in the text starts a new paragraph.
    cursor.insertText(text, charFormat);
    return Rtf::write(edited);
}

std::optional<ClipDictionary> edited(const ClipDictionary& dictionary, const QString& text,
                                     const char* otherKeyLine, QString* problem)
{
    // Logs the reason, hands it to the caller if asked for, and yields the empty result to return.
    auto refuse = [problem](const QString& why) -> std::optional<ClipDictionary> {
        qWarning("The edited text is not written back: %s", qPrintable(why));
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Stale entries don't count as text. A clip with nothing but HTML is refused here; otherwise
    // its HTML would be dropped below with nothing put in its place.
    bool hasText = false;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        const Role role = roleOf(entry.key());
        hasText = hasText || (role != Role::stale && role != Role::other);
    }
    if (!hasText)
        return refuse(QStringLiteral("the clip holds no text"));

    ClipDictionary result;
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        switch (roleOf(entry.key())) {
        // Each RTF entry is rewritten from its own bytes, so two of them may keep different
        // formatting.
        case Role::rtf: {
            std::optional<QByteArray> rtf = replacedRtfText(entry.value(), text);
            if (!rtf)
                return refuse(QStringLiteral("the clip's rich text cannot be read"));
            result.insert(entry.key(), *rtf);
            break;
        }
        case Role::utf8:
            result.insert(entry.key(), text.toUtf8());
            break;
        case Role::utf16:
            result.insert(entry.key(), utf16Bytes(text, false));
            break;
        case Role::utf16External:
            result.insert(entry.key(), utf16Bytes(text, true));
            break;
        case Role::stale:
            break;
        case Role::other:
            qInfo("%s", otherKeyLine);
            result.insert(entry.key(), entry.value());
            break;
        }
    }
    return result;
}

} // namespace ClipTextWriteBack
