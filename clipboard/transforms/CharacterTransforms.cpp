/*
 * Removes, converts or reorders the characters of a text and returns the result; the only state
 * kept between calls is constant tables and a pattern, each built once. Digit removal, flipping
 * and reversal walk the grapheme cluster boundaries and handle one cluster at a time, so they
 * never change part of a longer cluster. Joining and quote trimming work on single UTF-16 units.
 * Spelling out numbers cuts the text into pieces, edits the digit runs from left to right while
 * tracking which earlier ones still hold digits, and then strings the pieces together.
 */
#include "clipboard/transforms/CharacterTransforms.h"

#include "clipboard/transforms/UnicodeText.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/rbnf.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

bool isDigitCluster(QStringView cluster)
{
    return cluster.size() == 1 && cluster.at(0) >= u'0' && cluster.at(0) <= u'9';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString withoutDigits(const QString& text)
{
    // Text without a digit is returned as it is, which saves finding the cluster boundaries.
    bool any = false;
    for (QChar c : text)
        any = any || isAsciiDigit(c);
    if (!any)
        return text;
    const QList<qsizetype> clusters = graphemeBoundaries(text);
    QString result;
    result.reserve(text.size());
    for (qsizetype k = 0; k + 1 < clusters.size(); ++k) {
        const QStringView cluster =
            QStringView(text).sliced(clusters[k], clusters[k + 1] - clusters[k]);
        if (!isDigitCluster(cluster))
            result.append(cluster);
    }
    return result;
}

QString joinPass(const QString& text, QChar separator, const QString& joiner)
{
    QString result;
    result.reserve(text.size());
    bool first = true;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Runs one step past the last unit, so the end of the text closes the last piece as a
    // separator would. With a space as separator and "-" as joiner, " a  b " gives "a-b".
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text.at(i) != separator)
            continue;
        // Neighbouring separators, and those at either end, enclose an empty piece, which is
        // dropped.
        if (i > start) {
            if (!first)
                result.append(joiner);
            result.append(QStringView(text).sliced(start, i - start));
            first = false;
        }
        start = i + 1;
    }
    return result;
}

// Reads ASCII digits as a signed 64-bit number, or answers nothing when the number is too large.
// Leading zeros are accepted, so "007" gives 7. The caller must pass digits only, as the units are
// not checked.
std::optional<qint64> parseDigits(QStringView digits)
{
    quint64 value = 0;
    for (QChar c : digits) {
        const unsigned d = c.unicode() - u'0';
        // Tests before multiplying, so value itself can't overflow. At the last digit of
        // 9223372036854775808, value is 922337203685477580 and the limit for d = 8 is
        // 922337203685477579, so nothing is returned; with a last digit of 7 the limit is one
        // higher and the number passes.
        if (value > (quint64(std::numeric_limits<qint64>::max()) - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return qint64(value);
}

// The working text of numbers-to-words as pieces: text between digit runs,
// and the digit runs, which replacements edit in place. Only runs that still
// hold digits before the current one can hold an earlier occurrence.
struct Piece {
    QString text;
    bool run = false;
};

bool holdsDigit(const QString& text)
{
    for (QChar c : text)
        if (isAsciiDigit(c))
            return true;
    return false;
}

} // namespace

QString emptyActionNotice()
{
    return QStringLiteral("** action left clip empty **");
}

QString withoutQuotePrefixes(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // A text of quotes alone is used up by this loop; the next one then stops at once and the
    // result is empty.
    while (begin < end && text.at(begin) == u'"')
        ++begin;
    while (end > begin && text.at(end - 1) == u'"')
        --end;
    return text.sliced(begin, end - begin);
}

QString joinedWithout(const QString& text, const QString& joiner)
{
    // The tab pass works on the output of the space pass, joiners included. Line breaks are
    // separators in neither, so lines stay apart.
    return joinPass(joinPass(text, u' ', joiner), u'\t', joiner);
}

QString withoutNumericCharacters(const QString& text)
{
    const QString rest = withoutDigits(text);
    // Only this test ignores spaces and tabs; the text is returned with them. "12 3" leaves one
    // space and gives the notice, while a remaining line break counts as content.
    if (joinedWithout(rest, QString()).isEmpty())
        return emptyActionNotice();
    return rest;
}

QString onlyNumericCharacters(const QString& text)
{
    QString digits;
    const QList<qsizetype> clusters = graphemeBoundaries(text);
    for (qsizetype k = 0; k + 1 < clusters.size(); ++k) {
        const QStringView cluster =
            QStringView(text).sliced(clusters[k], clusters[k + 1] - clusters[k]);
        if (isDigitCluster(cluster))
            digits.append(cluster);
    }
    return digits.isEmpty() ? emptyActionNotice() : digits;
}

QString emojifiedText(const QString& text)
{
    return withoutDigits(text);
}

QString numbersToWords(const QString& text, const QString& localeName)
{
    static const QRegularExpression digitRun(QStringLiteral("[0-9]+"));
    const QString name = localeName.isEmpty() ? QLocale().name() : localeName;
    UErrorCode status = U_ZERO_ERROR;
    icu::RuleBasedNumberFormat speller(icu::URBNF_SPELLOUT, icu::Locale(name.toUtf8().constData()),
                                       status);
    if (U_FAILURE(status))
        return text;

    std::vector<Piece> pieces;
    std::vector<size_t> runs; // piece index of every match, in order
    qsizetype last = 0;
    for (auto it = digitRun.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart() > last)
            pieces.push_back({text.sliced(last, match.capturedStart() - last), false});
        // Taken before the push, so it is the index the run is about to get.
        runs.push_back(pieces.size());
        pieces.push_back({match.captured(), true});
        last = match.capturedEnd();
    }
    if (runs.empty())
        return text;
    if (last < text.size())
        pieces.push_back({text.sliced(last), false});

    // Indexes are added in rising order, which the binary search below relies on.
    std::vector<size_t> live; // earlier runs that still hold digits, in order
    // For digits searched before: no live run below this piece holds them.
    // Replacements only take digits away, so that stays true (unless a
    // spelled-out number brought digits in), and a text with many long runs
    // that can't be spelled out is not scanned again for every repeated number.
    QHash<QString, size_t> absentBelow;
    for (size_t runIndex : runs) {
        const QString digits = pieces[runIndex].text; // untouched so far
        const std::optional<qint64> value = parseDigits(digits);
        QString words;
        if (value) {
            icu::UnicodeString spelled;
            speller.format(int64_t(*value), spelled);
            words = QString(reinterpret_cast<const QChar*>(spelled.getBuffer()), spelled.length());
        }
        // A number too large for 64 bits keeps its digits, and later runs may find theirs inside
        // it.
        if (words.isEmpty()) {
            live.push_back(runIndex);
            continue;
        }
        const QString replacement = u' ' + words + u' ';
        const bool bringsDigits = holdsDigit(replacement);
        bool replacedEarlier = false;
        // Skips the live runs already known not to hold these digits; digits not searched before
        // start at piece 0.
        auto it = std::lower_bound(live.begin(), live.end(), absentBelow.value(digits, 0));
        for (; it != live.end(); ++it) {
            QString& earlier = pieces[*it].text;
            const qsizetype at = earlier.indexOf(digits);
            if (at < 0)
                continue;
            // The piece may hold the digits a second time, so the next search starts at this piece
            // and not after it.
            absentBelow.insert(digits, *it);
            earlier.replace(at, digits.size(), replacement);
            // Erasing invalidates the iterator, so the loop must not go on after this; the break
            // below ends it.
            if (!holdsDigit(earlier))
                live.erase(it);
            replacedEarlier = true;
            break;
        }
        // No earlier run holds the digits and this run is about to lose its own, so the next
        // search can start here.
        if (!replacedEarlier)
            absentBelow.insert(digits, runIndex);
        // New digits in the text can make any remembered starting point too late.
        if (bringsDigits)
            absentBelow.clear();
        // The words went into an earlier run, so this one keeps its digits and can be searched in
        // turn. In "99999999999999999999 99" the first run doesn't fit 64 bits, so "99" is found
        // at its start: two of its twenty nines become words and the second run stays "99".
        if (replacedEarlier) {
            live.push_back(runIndex);
        } else {
            pieces[runIndex].text = replacement;
            // Beyond its range a spell-out rule writes digits ("1,000,...");
            // later runs may then find their digits in it.
            if (bringsDigits)
                live.push_back(runIndex);
        }
    }
    QString result;
    result.reserve(text.size() * 3);
    for (const Piece& piece : pieces)
        result.append(piece.text);
    return result;
}

// Built on first use and shared by later calls. Flipping twice doesn't always restore the text:
// "D" and "d" both become "p", and "p" becomes "d".
const QHash<QString, QString>& flipCharacterTable()
{
    static const QHash<QString, QString> table = [] {
        // Pairs of one character each: the letters, digits and punctuation
        // turned upside down, and the way back for the turned forms.
        static const char16_t* const pairs[][2] = {
            {u"a", u"\u0250"}, {u"b", u"q"},      {u"c", u"\u0254"}, {u"d", u"p"},
            {u"e", u"\u01DD"}, {u"f", u"\u025F"}, {u"g", u"\u0183"}, {u"h", u"\u0265"},
            {u"i", u"\u1D09"}, {u"j", u"\u027E"}, {u"k", u"\u029E"}, {u"l", u"l"},
            {u"m", u"\u026F"}, {u"n", u"u"},      {u"o", u"o"},      {u"p", u"d"},
            {u"q", u"b"},      {u"r", u"\u0279"}, {u"s", u"s"},      {u"t", u"\u0287"},
            {u"u", u"n"},      {u"v", u"\u028C"}, {u"w", u"\u028D"}, {u"x", u"x"},
            {u"y", u"\u028E"}, {u"z", u"z"},      {u"A", u"\u2200"}, {u"B", u"\u15FA"},
            {u"C", u"\u0186"}, {u"D", u"p"},      {u"E", u"\u018E"}, {u"F", u"\u2132"},
            {u"G", u"\u05E4"}, {u"H", u"H"},      {u"I", u"I"},      {u"J", u"\u017F"},
            {u"K", u"\u029E"}, {u"L", u"\u02E5"}, {u"M", u"W"},      {u"N", u"N"},
            {u"O", u"O"},      {u"P", u"d"},      {u"Q", u"\u0AA0"}, {u"R", u"\u1D1A"},
            {u"S", u"S"},      {u"T", u"\u22A5"}, {u"U", u"\u2229"}, {u"V", u"\u1D27"},
            {u"W", u"M"},      {u"X", u"X"},      {u"Y", u"\u028E"}, {u"Z", u"Z"},
            {u"1", u"\u0196"}, {u"2", u"\u1105"}, {u"3", u"\u0190"}, {u"4", u"\u3123"},
            {u"5", u"\u03DB"}, {u"6", u"9"},      {u"7", u"\u3125"}, {u"8", u"8"},
            {u"9", u"6"},      {u"[", u"]"},      {u"]", u"["},      {u"(", u")"},
            {u")", u"("},      {u"{", u"}"},      {u"}", u"{"},      {u"?", u"\u00BF"},
            {u"\u00BF", u"?"}, {u"!", u"\u00A1"}, {u"'", u","},      {u",", u"'"},
            {u".", u"\u02D9"}, {u"_", u"\u203E"}, {u";", u";"},      {u"\u0250", u"a"},
            {u"\u0254", u"c"}, {u"\u01DD", u"e"}, {u"\u025F", u"f"}, {u"\u0183", u"g"},
            {u"\u0265", u"h"}, {u"\u1D09", u"i"}, {u"\u027E", u"j"}, {u"\u029E", u"k"},
            {u"\u0279", u"r"}, {u"\u0287", u"t"}, {u"\u028C", u"v"}, {u"\u028D", u"w"},
            {u"\u028E", u"y"}, {u"\u00A1", u"!"}, {u"\u0196", u"1"}, {u"\u1105", u"2"},
            {u"\u0190", u"3"}, {u"\u3123", u"4"}, {u"\u03DB", u"5"}, {u"\u3125", u"7"},
            {u"\u2200", u"A"}, {u"\u15FA", u"B"}, {u"\u0186", u"C"}, {u"\u018E", u"E"},
            {u"\u2132", u"F"}, {u"\u017F", u"J"}, {u"\u02E5", u"L"}, {u"\u0AA0", u"Q"},
            {u"\u1D1A", u"R"}, {u"\u22A5", u"T"}, {u"\u2229", u"U"}, {u"\u1D27", u"V"},
        };
        QHash<QString, QString> built;
        for (const auto& pair : pairs)
            built.insert(QString::fromUtf16(pair[0]), QString::fromUtf16(pair[1]));
        return built;
    }();
    return table;
}

QString upsideDownText(const QString& text)
{
    // Every key and value of the table is one UTF-16 unit: a lookup array
    // over the units saves a string per character.
    static const std::vector<char16_t> flips = [] {
        // One entry for each value a char16_t can have, so no unit is out of range; 0 marks a unit
        // without a flip.
        std::vector<char16_t> built(0x10000, 0);
        const QHash<QString, QString>& table = flipCharacterTable();
        for (auto it = table.begin(); it != table.end(); ++it)
            built[it.key().at(0).unicode()] = it.value().at(0).unicode();
        return built;
    }();
    const QList<qsizetype> clusters = graphemeBoundaries(text);
    QString result;
    result.reserve(text.size());
    for (qsizetype k = 0; k + 1 < clusters.size(); ++k) {
        const qsizetype length = clusters[k + 1] - clusters[k];
        const char16_t unit = text.at(clusters[k]).unicode();
        // Clusters of several units are copied whole, and the order of the characters is kept;
        // only their shapes change.
        if (length == 1 && flips[unit] != 0)
            result.append(QChar(flips[unit]));
        else
            result.append(QStringView(text).sliced(clusters[k], length));
    }
    return result;
}

QString reversedText(const QString& text)
{
    const QList<qsizetype> clusters = graphemeBoundaries(text);
    QString result;
    result.reserve(text.size());
    // Each cluster is copied forwards, so a combining mark stays behind its letter and a surrogate
    // pair keeps its order. With fewer than two boundaries the loop doesn't run.
    for (qsizetype k = clusters.size() - 1; k > 0; --k)
        result.append(QStringView(text).sliced(clusters[k - 1], clusters[k] - clusters[k - 1]));
    return result;
}
