/*
 * Tries the clip's contents in a fixed order and returns the first that fits. Both the plain text
 * and the decoded SVG data pass through markup(), which tests only for a leading "<", so the
 * result is not yet known to be well-formed.
 */
#include "menus/records/SvgSource.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/common/WebURL.h"
#include "store/model/Clip.h"

namespace {

// The text from its first character on, without the white space and the
// byte-order mark before it, when it is markup; else none.
std::optional<QString> markup(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && (text.at(start).isSpace() || text.at(start) == QChar(0xFEFF)))
        ++start;
    // The size test must come first, as at() may not be called past the end. A byte-order mark, a
    // space and "<svg/>" give start 2 and the result "<svg/>"; blank text gives none.
    if (start == text.size() || text.at(start) != QLatin1Char('<'))
        return std::nullopt;
    return text.mid(start);
}

} // namespace

QString svgSourceOf(const ClipDictionary& dictionary)
{
    const QList<QUrl> files = Clip::fileURLs(dictionary);
    if (!files.isEmpty())
        return files.first().toString(QUrl::FullyEncoded);
    const std::optional<QString> text =
        utf8Text(Clip::data(dictionary, Clip::textClipboardTypes()));
    if (text && isWebURL(*text))
        return *text;
    if (text) {
        if (std::optional<QString> svg = markup(*text))
            return *svg;
    }
    if (const QByteArray* data = dictionaryEntry(dictionary, ClipboardType::Svg)) {
        if (const std::optional<QString> decoded = utf8Text(*data)) {
            if (std::optional<QString> svg = markup(*decoded))
                return *svg;
        }
    }
    return QString();
}
