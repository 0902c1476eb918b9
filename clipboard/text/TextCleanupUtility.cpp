/*
 * Turns HTML fragments and hard-wrapped, quoted mail text into plain paragraphs through a fixed
 * sequence of literal, case-sensitive replacements. cleanAndUnwrapText() has interpretHtml() drop
 * tags and decode references, then strips quote markers and joins wrapped lines while keeping
 * paragraph breaks. Each pass works on what the one before left, so their order is part of the
 * result. TokenIndex changes nothing in that result; it only skips passes that can't match.
 */
#include "clipboard/text/TextCleanupUtility.h"

#include <QSet>

namespace {

// Replaces in one scan from left to right and returns the number of matches. Text just inserted is
// not searched again: four spaces, with two replaced by one, become two and not one. A caller that
// needs the pattern gone altogether uses replaceRepeatedly().
qsizetype replaceAll(QString& target, const QString& pattern, const QString& replacement)
{
    if (pattern.isEmpty() || target.size() < pattern.size())
        return 0;
    qsizetype at = target.indexOf(pattern, 0, Qt::CaseSensitive);
    if (at < 0)
        return 0;
    // One pass into a new string keeps a long text linear.
    QString result;
    result.reserve(target.size());
    qsizetype count = 0;
    qsizetype from = 0;
    while (at >= 0) {
        result.append(QStringView(target).sliced(from, at - from));
        result.append(replacement);
        ++count;
        from = at + pattern.size();
        at = target.indexOf(pattern, from, Qt::CaseSensitive);
    }
    result.append(QStringView(target).sliced(from));
    target = std::move(result);
    return count;
}

void replaceOnce(QString& target, const char16_t* pattern, const char16_t* replacement)
{
    replaceAll(target, QString::fromUtf16(pattern), QString::fromUtf16(replacement));
}

// Runs the pass until it replaces nothing. The passes whose repetition would
// take one run per character of a long run are done in one scan with the same
// result: collapsing spaces, dropping spaces before a line break and quote
// markers after one.
void replaceRepeatedly(QString& target, const char16_t* pattern, const char16_t* replacement)
{
    const QStringView view(pattern);
    const bool collapseSpaces = view == u"  ";
    const bool spacesBeforeBreak = view == u" \n";
    const bool quotesAfterBreak = view == u"\n>";
    // The replacement is not looked at in this branch. The scan fits only the ones these patterns
    // are called with: one space for two, and a lone line feed for the other two.
    if (collapseSpaces || spacesBeforeBreak || quotesAfterBreak) {
        QString result;
        result.reserve(target.size());
        for (const QChar c : std::as_const(target)) {
            // Taken from the result, not the source, which is what gives the effect of repetition:
            // in "\n>>>a" each marker still finds the line feed before it, and all three go.
            const QChar previous = result.isEmpty() ? QChar() : result.back();
            if (collapseSpaces && c == u' ' && previous == u' ')
                continue;
            if (quotesAfterBreak && c == u'>' && previous == u'\n')
                continue;
            if (spacesBeforeBreak && c == u'\n')
                while (!result.isEmpty() && result.back() == u' ')
                    result.chop(1);
            result.append(c);
        }
        target = std::move(result);
        return;
    }
    const QString from = QString::fromUtf16(pattern);
    const QString to = QString::fromUtf16(replacement);
    // Ends only because each replacement shortens the text. "> > > >" becomes "> >", then ">", and
    // the third run finds nothing. A replacement that contains its own pattern would loop forever.
    while (replaceAll(target, from, to) > 0) {
    }
}

// Matched exactly as spelled: "<b>" goes, while "<B>" or a tag with attributes stays in the text.
const char* const removedTags[] = {
    "<hr>",       "<BODY>",       "</BODY>",       "</TR>",   "<TR>",     "<strong>",
    "</strong>",  "<TD>",         "</TD>",         "<em>",    "</em>",    "<cite>",
    "</cite>",    "<b>",          "</b>",          "<i>",     "</i>",     "<strike>",
    "</strike>",  "<u>",          "</u>",          "<BIG>",   "</BIG>",   "<SMALL>",
    "</SMALL>",   "<CODE>",       "</CODE>",       "<SAMP>",  "</SAMP>",  "<KBD>",
    "</KBD>",     "<TT>",         "</TT>",         "<PRE>",   "</PRE>",   "<Address>",
    "</Address>", "<BLOCKQUOTE>", "</BLOCKQUOTE>", "<h1>",    "</h1>",    "<h2>",
    "</h2>",      "<h3>",         "</h3>",         "<h4>",    "</h4>",    "<h5>",
    "</h5>",      "<h6>",         "</h6>",         "<UL>",    "</UL>",    "<OL>",
    "</OL>",      "<DL>",         "</DL>",         "<param>", "</param>",
};

// The rows with a leading line feed must stay before their bare forms: "a\n<br>b" then gets one
// line break, where "<br>" first would give two.
const char* const lineBreakTags[][2] = {
    {"<DT>", "\n"},  {"<DD>", "\n"}, {"<LI>", "\n\u2022 "}, {"\n<br>", "\n"},
    {"\n<p>", "\n"}, {"<br>", "\n"}, {"<p>", "\n"},
};

// References not listed stay as written. "&nbsp;" becomes an ordinary space, so
// cleanAndUnwrapText() later collapses runs of it like any others.
const char* const references[][2] = {
    {"&nbsp;", " "},        {"&AElig;", "\u00C6"},  {"&Aacute;", "\u00C1"}, {"&Acirc;", "\u00C2"},
    {"&Agrave;", "\u00C0"}, {"&Aring;", "\u00C5"},  {"&Atilde;", "\u00C3"}, {"&Auml;", "\u00C4"},
    {"&Ccedil;", "\u00C7"}, {"&Eacute;", "\u00C9"}, {"&Ecirc;", "\u00CA"},  {"&Egrave;", "\u00C8"},
    {"&Euml;", "\u00CB"},   {"&Iacute;", "\u00CD"}, {"&Icirc;", "\u00CE"},  {"&Igrave;", "\u00CC"},
    {"&Iuml;", "\u00CF"},   {"&Ntilde;", "\u00D1"}, {"&Oacute;", "\u00D3"}, {"&Ocirc;", "\u00D4"},
    {"&Ograve;", "\u00D2"}, {"&Oslash;", "\u00D8"}, {"&Otilde;", "\u00D5"}, {"&Ouml;", "\u00D6"},
    {"&Uacute;", "\u00DA"}, {"&Ucirc;", "\u00DB"},  {"&Ugrave;", "\u00D9"}, {"&Uuml;", "\u00DC"},
    {"&Yacute;", "Y"},      {"&aacute;", "\u00E1"}, {"&acirc;", "\u00E2"},  {"&aelig;", "\u00E6"},
    {"&agrave;", "\u00E0"}, {"&aring;", "\u00E5"},  {"&atilde;", "\u00E3"}, {"&auml;", "\u00E4"},
    {"&ccedil;", "\u00E7"}, {"&eacute;", "\u00E9"}, {"&ecirc;", "\u00EA"},  {"&egrave;", "\u00E8"},
    {"&euml;", "\u00EB"},   {"&iacute;", "\u00ED"}, {"&icirc;", "\u00EE"},  {"&igrave;", "\u00EC"},
    {"&iuml;", "\u00EF"},   {"&ntilde;", "\u00F1"}, {"&oacute;", "\u00F3"}, {"&ocirc;", "\u00F4"},
    {"&ograve;", "\u00F2"}, {"&oslash;", "\u00F8"}, {"&otilde;", "\u00F5"}, {"&ouml;", "\u00F6"},
    {"&szlig;", "\u00DF"},  {"&uacute;", "\u00FA"}, {"&ucirc;", "\u00FB"},  {"&ugrave;", "\u00F9"},
    {"&uuml;", "\u00FC"},   {"&yacute;", "y"},      {"&yuml;", "\u00FF"},   {"&copy;", "\u00A9"},
    {"&gt;", ">"},          {"&lt;", "<"},          {"&reg;", "\u00AE"},    {"&quot;", "\""},
    {"&laquo;", "\u201C"},  {"&raquo;", "\u201D"},  {"&brvbar;", "|"},      {"&deg;", "\u00B0"},
    {"&sect;", "\u00A7"},   {"&cent;", "\u00A2"},   {"&pound;", "\u00A3"},  {"&yen;", "\u00A5"},
    {"&plusmn;", "\u00B1"}, {"&divide;", "\u00F7"}, {"&not;", "\u00AC"},    {"&curren;", "\u20AC"},
    {"&para;", "\u00B6"},   {"&iexcl;", "\u00A1"},  {"&iquest;", "\u00BF"}, {"&micro;", "\u00B5"},
    {"&trade;", "\u2122"},  {"&#9;", "\t"},         {"&#34;", "\""},        {"&#36;", "$"},
    {"&#60;", "<"},         {"&#62;", ">"},         {"&#64;", "@"},         {"&#167;", "\u00A7"},
    {"&#169;", "\u00A9"},   {"&#170;", "\u2122"},
};

} // namespace

qsizetype replaceInMutableString(QString& target, const char* pattern, const char* replacement)
{
    return replaceAll(target, QString::fromUtf8(pattern), QString::fromUtf8(replacement));
}

namespace {

// Every pattern of the tables runs from an opening "<" to its closing ">" (or
// "&" to ";"), so it can only occur where that whole token stands in the
// text. One scan collects the tokens and a pass runs only where its pattern
// is among them; after a pass that changed the text they are collected again.
class TokenIndex {
public:
    TokenIndex(QChar open, QChar close) : m_open(open), m_close(close) {}

    void scan(const QString& text)
    {
        m_tokens.clear();
        // The search goes on right after the opening mark, not after the closing one, so a stray
        // "<" hides no tag: "a<b <br>" yields both "<b <br>" and "<br>".
        for (qsizetype at = text.indexOf(m_open); at >= 0; at = text.indexOf(m_open, at + 1)) {
            const qsizetype end = text.indexOf(m_close, at + 1);
            if (end < 0)
                break;
            // Lets through tokens of up to 16 characters, which keeps long stretches between stray
            // marks out of the set. The longest pattern, "</BLOCKQUOTE>", has 13; one longer than
            // 16 would never be found here, and its pass would be skipped.
            if (end - at < 16)
                m_tokens.insert(text.sliced(at, end - at + 1));
        }
    }

    void runPass(QString& text, const char* pattern, const char* replacement)
    {
        QString token = QString::fromUtf8(pattern);
        // Cuts what stands before the opening mark: "\n<br>" is looked up as "<br>", while the
        // replacement below still uses the full pattern.
        token.remove(0, token.indexOf(m_open));
        if (!m_tokens.contains(token))
            return;
        // A removal can join its surroundings into a new token: "<<b>br>" turns into "<br>", which
        // a later pass must find.
        if (replaceInMutableString(text, pattern, replacement) > 0)
            scan(text);
    }

private:
    QChar m_open;
    QChar m_close;
    QSet<QString> m_tokens;
};

} // namespace

void TextCleanupUtility::interpretHtml(QString& text)
{
    TokenIndex tags(u'<', u'>');
    tags.scan(text);
    for (const char* tag : removedTags)
        tags.runPass(text, tag, "");
    for (const auto& row : lineBreakTags)
        tags.runPass(text, row[0], row[1]);
    // References come after the tags, so an escaped "&lt;b&gt;" ends up as the visible text "<b>"
    // and is not removed as a tag.
    TokenIndex references_(u'&', u';');
    references_.scan(text);
    for (const auto& row : references)
        references_.runPass(text, row[0], row[1]);
}

QString TextCleanupUtility::cleanAndUnwrapText(const QString& text)
{
    QString s = text;
    replaceOnce(s, u"\r", u"\n");
    interpretHtml(s);
    replaceRepeatedly(s, u"  ", u" ");
    // Lets the patterns that begin with a line feed match on the first line too. The remove() at
    // the end takes off what has become of it: a space, or the first line feed of a paragraph
    // break.
    s.prepend(u'\n');
    // Nested markers shrink to one before the markers at line starts go: "\n> > hi" becomes "\n>
    // hi", then "\n hi", and the "\n " pass below drops the space.
    replaceRepeatedly(s, u"> >", u">");
    replaceRepeatedly(s, u"\n>", u"\n");
    // Remains of quoted-printable mail: an encoded space, a Latin-1 no-break space and a soft line
    // break. They are decoded before the " \n" pass, so the space of "=20\n" is dropped as well.
    replaceOnce(s, u"=20", u" ");
    replaceOnce(s, u"=A0", u" ");
    replaceOnce(s, u"=\n", u" ");
    replaceRepeatedly(s, u" \n", u"\n");
    // A line ending in one of these four marks is taken to end a paragraph. Its break is doubled
    // so that the joining of lines below spares it.
    replaceOnce(s, u".\n", u".\n\n");
    replaceOnce(s, u"!\n", u"!\n\n");
    replaceOnce(s, u"?\n", u"?\n\n");
    replaceOnce(s, u";\n", u";\n\n");
    replaceOnce(s, u"\n\t", u"\n\n");
    replaceOnce(s, u"\n ", u"\n");
    replaceOnce(s, u"\n-", u"\n\n-");
    replaceOnce(s, u"\n*", u"\n\n*");
    // The passes above may pile up breaks; no more than two in a row are left.
    replaceRepeatedly(s, u"\n\n\n", u"\n\n");
    // Joins a word hyphenated at the end of a line: "exam-\nple" becomes "example". It must come
    // before single line feeds turn into spaces.
    replaceOnce(s, u"-\n", u"");
    // Holds the place of paragraph breaks while single line feeds become spaces: "a\nb\n\nc"
    // becomes "a\nb##c", "a b##c" and then "a b\n\nc".
    replaceOnce(s, u"\n\n", u"##");
    replaceOnce(s, u"\n", u" ");
    replaceOnce(s, u"##", u"\n\n");
    // List items got a blank line above them to survive the joining; it goes again here, so
    // "x\n-a\n-b" comes out as it went in.
    replaceOnce(s, u"\n\n-", u"\n-");
    replaceOnce(s, u"\n\n*", u"\n*");
    s.remove(0, 1);
    return s;
}
