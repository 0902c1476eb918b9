/*
 * Finds links with one regular expression made of five alternatives, each in a named group. The
 * public functions walk its matches from left to right; urlFromMatch() sees which group took part,
 * trims the text where needed and supplies a missing scheme, and toUrl() checks the result. A
 * match that fails there is skipped and the walk goes on behind it. The pattern is built on first
 * use and then shared by later calls.
 */
#include "foundation/utilities/LinkDetector.h"

#include <QRegularExpression>

namespace {

// One host label: 1 to 63 letters or digits of any script (1 + 61 + 1), with hyphens only inside,
// so "a-b" fits and "-ab" does not.
const QString kLabel = QStringLiteral(R"([\p{L}\p{N}](?:[\p{L}\p{N}-]{0,61}[\p{L}\p{N}])?)");
const QString kLinkChars = QStringLiteral(R"([^\s<>"`{}|\\^])");

// Top-level domains that make a bare host name a link. Country codes plus the
// common generic domains; anything else needs a scheme or "www.".
const QString kTopLevelDomains = QStringLiteral(
    "com|org|net|edu|gov|mil|int|info|biz|name|pro|aero|coop|museum|mobi|travel|jobs|io|ai|app|"
    "dev|me|tv|co|cc|ly|gl|gg|to|fm|so|xyz|online|site|tech|store|blog|cloud|news|shop|page|"
    "ac|ad|ae|af|ag|al|am|ao|aq|ar|as|at|au|aw|az|ba|bb|bd|be|bf|bg|bh|bi|bj|bm|bn|bo|br|bs|bt|"
    "bw|by|bz|ca|cd|cf|cg|ch|ci|ck|cl|cm|cn|cr|cu|cv|cw|cx|cy|cz|de|dj|dk|dm|do|dz|ec|ee|eg|er|"
    "es|et|eu|fi|fj|fk|fo|fr|ga|gd|ge|gf|gh|gi|gm|gn|gp|gq|gr|gt|gu|gw|gy|hk|hn|hr|ht|hu|id|ie|"
    "il|im|in|iq|ir|is|it|je|jm|jo|jp|ke|kg|kh|ki|km|kn|kp|kr|kw|ky|kz|la|lb|lc|li|lk|lr|ls|lt|"
    "lu|lv|ma|mc|md|mg|mh|mk|ml|mm|mn|mo|mp|mq|mr|ms|mt|mu|mv|mw|mx|my|mz|na|nc|ne|nf|ng|ni|nl|"
    "no|np|nr|nu|nz|om|pa|pe|pf|pg|ph|pk|pl|pm|pn|pr|ps|pt|pw|py|qa|re|ro|rs|ru|rw|sa|sb|sc|sd|"
    "se|sg|sh|si|sk|sl|sm|sn|sr|ss|st|su|sv|sx|sy|sz|tc|td|tf|tg|th|tj|tk|tl|tm|tn|tr|tt|tw|tz|"
    "ua|ug|uk|us|uy|uz|va|vc|ve|vg|vi|vn|vu|wf|ws|ye|yt|za|zm|zw");

const QRegularExpression& linkPattern()
{
    static const QRegularExpression pattern = [] {
        const QString tail = QStringLiteral("(?::\\d{1,5})?(?:[/?#]%1*)?").arg(kLinkChars);
        // The lookbehind forbids a start inside a word. Without it, a scheme of more than 32
        // characters would match from its middle.
        const QString scheme =
            QStringLiteral(R"((?<scheme>(?<![\p{L}\p{N}+.\-])[A-Za-z][A-Za-z0-9+.\-]{0,31}://%1+))")
                .arg(kLinkChars);
        const QString mailto =
            QStringLiteral(R"((?<mailto>(?<![\p{L}\p{N}+.\-])[Mm][Aa][Ii][Ll][Tt][Oo]:%1+))")
                .arg(kLinkChars);
        const QString email =
            QStringLiteral(R"((?<email>(?<![\p{L}\p{N}._%+\-])[A-Za-z0-9._%+\-]+@(?:%1\.)+)"
                           R"([A-Za-z]{2,63}(?![\p{L}\p{N}\-])))")
                .arg(kLabel);
        const QString www =
            QStringLiteral(R"((?<www>(?<![\p{L}\p{N}@./\-])[Ww]{3}\.(?:%1\.)*%1%2))")
                .arg(kLabel, tail);
        // The top-level domain must be a whole label, so "example.community" is not cut to
        // "example.com". The "@" in the lookbehind keeps the domain of a refused address from
        // becoming a link of its own.
        const QString bare =
            QStringLiteral(
                R"((?<bare>(?<![\p{L}\p{N}@./:\-])(?:%1\.)+(?i:%2)(?![\p{L}\p{N}\-])%3))")
                .arg(kLabel, kTopLevelDomains, tail);
        return QRegularExpression(QStringList{scheme, mailto, email, www, bare}.join(u'|'),
                                  QRegularExpression::UseUnicodePropertiesOption);
    }();
    return pattern;
}

// Drops sentence punctuation and unpartnered closing brackets from the end.
QStringView trimTrailing(QStringView candidate)
{
    const auto count = [](QStringView text, QChar c) { return text.count(c); };
    // Repeats because one removal can uncover the next: "example.org/x)." loses the full stop,
    // then the bracket.
    while (!candidate.isEmpty()) {
        const QChar last = candidate.back();
        if (QStringView(u".,:;!?'\"*").contains(last)) {
            candidate.chop(1);
            continue;
        }
        const QChar open = last == u')'   ? u'('
                           : last == u']' ? u'['
                           : last == u'}' ? u'{'
                                          : QChar();
        // Compares totals, not nesting: "a_(b)" has one of each and keeps its bracket. A null open
        // means that last is no closing bracket.
        if (!open.isNull() && count(candidate, last) > count(candidate, open)) {
            candidate.chop(1);
            continue;
        }
        break;
    }
    return candidate;
}

std::optional<QUrl> toUrl(QStringView candidate, QStringView prefix)
{
    if (candidate.isEmpty())
        return std::nullopt;
    QUrl url(prefix.toString() + candidate.toString(), QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") {
        if (url.path().isEmpty())
            return std::nullopt;
    } else if (scheme != u"file" && url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

// The link of a match and the text it was made from.
std::optional<QUrl> urlFromMatch(const QRegularExpressionMatch& match,
                                 QStringView* linkText = nullptr)
{
    // The text is reported even when toUrl() then refuses it, so it means something only together
    // with a returned URL.
    const auto make = [linkText](QStringView candidate, QStringView prefix) {
        if (linkText)
            *linkText = candidate;
        return toUrl(candidate, prefix);
    };
    if (!match.capturedView(u"scheme").isEmpty())
        return make(trimTrailing(match.capturedView(u"scheme")), u"");
    if (!match.capturedView(u"mailto").isEmpty())
        return make(trimTrailing(match.capturedView(u"mailto")), u"");
    // Not trimmed, since the pattern already ends on a letter.
    if (!match.capturedView(u"email").isEmpty())
        return make(match.capturedView(u"email"), u"mailto:");
    if (!match.capturedView(u"www").isEmpty())
        return make(trimTrailing(match.capturedView(u"www")), u"http://");
    if (!match.capturedView(u"bare").isEmpty())
        return make(trimTrailing(match.capturedView(u"bare")), u"http://");
    return std::nullopt;
}

} // namespace

QList<QUrl> detectedURLs(QStringView text)
{
    QList<QUrl> urls;
    auto matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        if (const std::optional<QUrl> url = urlFromMatch(matches.next()))
            urls.append(*url);
    }
    return urls;
}

std::optional<QUrl> firstDetectedURL(QStringView text)
{
    auto matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        if (std::optional<QUrl> url = urlFromMatch(matches.next()))
            return url;
    }
    return std::nullopt;
}

std::optional<DetectedLink> firstDetectedLink(QStringView text)
{
    auto matches = linkPattern().globalMatch(text);
    while (matches.hasNext()) {
        QStringView linkText;
        // linkText is a view into text, so the pointer difference is the UTF-16 offset: "See
        // example.com" gives start 4 and length 11.
        if (std::optional<QUrl> url = urlFromMatch(matches.next(), &linkText))
            return DetectedLink{*url, qsizetype(linkText.data() - text.data()), linkText.size()};
    }
    return std::nullopt;
}
