#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfSink.h"
#include "platform/rtf/RtfTextDecoder.h"

#include <QHash>
#include <QVector>

#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

enum class Destination {
    Text,
    Skip,
    // Skipped, but a \*\ud (inside \upr) or \result (inside \object) group
    // carries the text that readers show.
    SkipRescuable,
    FontTable,
    ColorTable,
};

enum class Keyword {
    Unknown,
    // Document
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Upr,
    Ud,
    Bin,
    // Destinations
    FontTable,
    ColorTable,
    SkipDestination,
    Object,
    Result,
    // Font and colour tables
    Font,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    // Character formatting
    Plain,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Strike,
    StrikeDouble,
    FontSize,
    Foreground,
    Background,
    Superscript,
    Subscript,
    NoSuperSub,
    RaiseBy,
    LowerBy,
    Hidden,
    // Paragraphs
    ParagraphDefault,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    Paragraph,
    Cell,
    Row,
    Line,
    Page,
    Tab,
    // Special characters
    Character,
};

struct KeywordInfo {
    Keyword keyword;
    char16_t character = 0;
};

const std::unordered_map<std::string_view, KeywordInfo>& keywordTable()
{
    static const std::unordered_map<std::string_view, KeywordInfo> table = [] {
        std::unordered_map<std::string_view, KeywordInfo> t = {
            {"ansi", {Keyword::Ansi}},
            {"mac", {Keyword::Mac}},
            {"pc", {Keyword::Pc}},
            {"pca", {Keyword::Pca}},
            {"ansicpg", {Keyword::AnsiCodePage}},
            {"deff", {Keyword::DefaultFont}},
            {"uc", {Keyword::UnicodeSkip}},
            {"u", {Keyword::Unicode}},
            {"upr", {Keyword::Upr}},
            {"ud", {Keyword::Ud}},
            {"bin", {Keyword::Bin}},
            {"fonttbl", {Keyword::FontTable}},
            {"colortbl", {Keyword::ColorTable}},
            {"object", {Keyword::Object}},
            {"result", {Keyword::Result}},
            {"f", {Keyword::Font}},
            {"fcharset", {Keyword::FontCharset}},
            {"cpg", {Keyword::FontCodePage}},
            {"red", {Keyword::Red}},
            {"green", {Keyword::Green}},
            {"blue", {Keyword::Blue}},
            {"plain", {Keyword::Plain}},
            {"b", {Keyword::Bold}},
            {"i", {Keyword::Italic}},
            {"ul", {Keyword::Underline}},
            {"ulnone", {Keyword::UnderlineNone}},
            {"strike", {Keyword::Strike}},
            {"striked", {Keyword::StrikeDouble}},
            {"fs", {Keyword::FontSize}},
            {"cf", {Keyword::Foreground}},
            {"cb", {Keyword::Background}},
            {"highlight", {Keyword::Background}},
            {"chcbpat", {Keyword::Background}},
            {"super", {Keyword::Superscript}},
            {"sub", {Keyword::Subscript}},
            {"nosupersub", {Keyword::NoSuperSub}},
            {"up", {Keyword::RaiseBy}},
            {"dn", {Keyword::LowerBy}},
            {"v", {Keyword::Hidden}},
            {"pard", {Keyword::ParagraphDefault}},
            {"ql", {Keyword::AlignLeft}},
            {"qc", {Keyword::AlignCenter}},
            {"qr", {Keyword::AlignRight}},
            {"qj", {Keyword::AlignJustify}},
            {"qd", {Keyword::AlignJustify}},
            {"par", {Keyword::Paragraph}},
            {"cell", {Keyword::Cell}},
            {"nestcell", {Keyword::Cell}},
            {"row", {Keyword::Row}},
            {"nestrow", {Keyword::Row}},
            {"line", {Keyword::Line}},
            {"page", {Keyword::Page}},
            {"sect", {Keyword::Page}},
            {"tab", {Keyword::Tab}},
            {"emdash", {Keyword::Character, 0x2014}},
            {"endash", {Keyword::Character, 0x2013}},
            {"emspace", {Keyword::Character, 0x2003}},
            {"enspace", {Keyword::Character, 0x2002}},
            {"qmspace", {Keyword::Character, 0x2005}},
            {"bullet", {Keyword::Character, 0x2022}},
            {"lquote", {Keyword::Character, 0x2018}},
            {"rquote", {Keyword::Character, 0x2019}},
            {"ldblquote", {Keyword::Character, 0x201C}},
            {"rdblquote", {Keyword::Character, 0x201D}},
            {"zwj", {Keyword::Character, 0x200D}},
            {"zwnj", {Keyword::Character, 0x200C}},
            {"zwbo", {Keyword::Character, 0x200B}},
            {"ltrmark", {Keyword::Character, 0x200E}},
            {"rtlmark", {Keyword::Character, 0x200F}},
        };
        for (const char* word :
             {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
              "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            t.emplace(word, KeywordInfo{Keyword::Underline});
        // Destinations whose content is not document text.
        for (const char* word : {"stylesheet",
                                 "info",
                                 "pict",
                                 "header",
                                 "headerl",
                                 "headerr",
                                 "headerf",
                                 "footer",
                                 "footerl",
                                 "footerr",
                                 "footerf",
                                 "footnote",
                                 "annotation",
                                 "fldinst",
                                 "filetbl",
                                 "revtbl",
                                 "listtable",
                                 "listoverridetable",
                                 "rsidtbl",
                                 "generator",
                                 "pgdsctbl",
                                 "themedata",
                                 "colorschememapping",
                                 "datastore",
                                 "latentstyles",
                                 "xmlnstbl",
                                 "mmathPr",
                                 "userprops",
                                 "docvar",
                                 "author",
                                 "title",
                                 "subject",
                                 "operator",
                                 "keywords",
                                 "comment",
                                 "doccomm",
                                 "creatim",
                                 "revtim",
                                 "printim",
                                 "buptim",
                                 "private",
                                 "tc",
                                 "txe",
                                 "xe",
                                 "rxe",
                                 "bkmkstart",
                                 "bkmkend",
                                 "atnid",
                                 "atnauthor",
                                 "atndate",
                                 "atntime",
                                 "atnref",
                                 "atnparent",
                                 "atrfstart",
                                 "atrfend",
                                 "fldtype",
                                 "formfield",
                                 "datafield",
                                 "do",
                                 "shp",
                                 "shpinst",
                                 "sp",
                                 "sn",
                                 "sv",
                                 "nonshppict",
                                 "shppict",
                                 "objdata",
                                 "objclass",
                                 "objname",
                                 "pn",
                                 "ftnsep",
                                 "ftnsepc",
                                 "ftncn",
                                 "aftnsep",
                                 "aftnsepc",
                                 "aftncn",
                                 "template",
                                 "wgrffmtfilter",
                                 "pgptbl",
                                 "protusertbl",
                                 "listpicture",
                                 "passwordhash",
                                 "fchars",
                                 "lchars",
                                 "hlinkbase",
                                 "mhtmltag",
                                 "picprop",
                                 "blipuid",
                                 "background",
                                 "gridtbl",
                                 "oldcprops",
                                 "oldpprops",
                                 "oldsprops",
                                 "oldtprops",
                                 "category",
                                 "company",
                                 "manager",
                                 "nextfile",
                                 "falt",
                                 "panose",
                                 "fname",
                                 "leveltext",
                                 "levelnumbers"})
            t.emplace(word, KeywordInfo{Keyword::SkipDestination});
        return t;
    }();
    return table;
}

KeywordInfo lookUp(std::string_view word)
{
    const auto& table = keywordTable();
    const auto found = table.find(word);
    return found == table.end() ? KeywordInfo{Keyword::Unknown} : found->second;
}

// Character properties as the document states them; fonts and colours are
// still indices into the tables.
struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false;
    int fontSize = 24;
    int font = -1; // -1: the document's default font
    int foreground = 0;
    int background = 0;
    RtfCharFormat::VerticalAlignment verticalAlignment = RtfCharFormat::VerticalAlignment::Normal;

    bool operator==(const CharProps&) const = default;
};

struct State {
    Destination destination = Destination::Text;
    Destination rescued = Destination::Text; // where \ud or \result return to
    CharProps chars;
    RtfParagraphFormat paragraph;
    int unicodeSkip = 1;
    bool starred = false;
    bool groupStart = true;
};

struct Font {
    QString family;
    int codePage = 0; // 0: the document's code page
};

int clampedInt(long long value, int low, int high)
{
    return int(std::min<long long>(std::max<long long>(value, low), high));
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Text from the document keeps tabs and the line separators we put in; other
// control characters (and the replacement a converter gives for bytes of no
// character) are dropped.
void appendFiltered(QString& out, const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
            out.append(c);
}

} // namespace

struct RtfReader::Impl {
    explicit Impl(RtfSink* s) : sink(s), wantsFormats(s->wantsFormats()) {}

    RtfSink* sink;
    bool wantsFormats;

    const char* data = nullptr;
    qsizetype size = 0;
    qsizetype pos = 0;

    std::vector<State> stack;
    int skipCount = 0; // fallback characters still to skip after \uN

    int documentCodePage = 1252;
    int defaultFont = -1;
    QHash<int, Font> fonts;
    QVector<QColor> colors;

    // Font table entry under construction.
    int fontEntry = -1;
    int fontEntryCodePage = 0;
    QByteArray fontEntryName;
    // Colour table entry under construction.
    int red = 0, green = 0, blue = 0;
    bool colorHasComponents = false;

    // Text not yet handed to the sink.
    QByteArray bytes;
    QString run;
    CharProps runProps;
    bool runStarted = false;
    bool paragraphHasContent = false;
    RtfParagraphFormat finalParagraph;

    RtfTextDecoder decoder;

    State& state() { return stack.back(); }

    bool read(const QByteArray& input);
    bool step();
    void parseControl();
    void controlWord(std::string_view word, bool hasParameter, long long parameter);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void openGroup();
    void closeGroup();

    int currentCodePage();
    void flushBytes();
    void emitText(const QString& text);
    void flushRun();
    void endParagraph();
    RtfCharFormat resolve(const CharProps& props) const;
    void commitFontEntry();
    void commitColor();
};

bool RtfReader::Impl::read(const QByteArray& input)
{
    if (std::size_t(input.size()) > RtfLimits::maxInputBytes)
        return false;
    data = input.constData();
    size = input.size();
    pos = 0;
    if (size >= 3 && input.startsWith("\xEF\xBB\xBF"))
        pos = 3;
    while (pos < size &&
           (data[pos] == ' ' || data[pos] == '\t' || data[pos] == '\r' || data[pos] == '\n'))
        ++pos;
    if (size - pos < 5 || std::string_view(data + pos, 5) != "{\\rtf")
        return false;

    stack.reserve(32);
    while (pos < size) {
        if (!step())
            return false;
        if (stack.empty())
            break; // the document's group closed; what follows is not RTF
    }
    flushBytes();
    flushRun();
    sink->finish(stack.empty() ? finalParagraph : state().paragraph);
    return true;
}

bool RtfReader::Impl::step()
{
    const char c = data[pos];
    if (c == '{') {
        ++pos;
        if (int(stack.size()) >= RtfLimits::maxGroupDepth)
            return false;
        openGroup();
        return true;
    }
    if (c == '}') {
        ++pos;
        closeGroup();
        return true;
    }
    if (stack.empty()) {
        ++pos;
        return true;
    }
    if (c == '\\') {
        parseControl();
        return true;
    }
    ++pos;
    if (c == '\r' || c == '\n')
        return true;
    if (skipCount > 0) {
        --skipCount;
        return true;
    }
    textByte(c);
    return true;
}

void RtfReader::Impl::openGroup()
{
    flushBytes();
    skipCount = 0;
    State next = stack.empty() ? State{} : state();
    next.starred = false;
    next.groupStart = true;
    stack.push_back(next);
}

void RtfReader::Impl::closeGroup()
{
    flushBytes();
    skipCount = 0;
    if (stack.empty())
        return;
    const Destination closing = state().destination;
    if (closing == Destination::FontTable)
        commitFontEntry();
    if (stack.size() == 1)
        finalParagraph = state().paragraph;
    stack.pop_back();
    if (closing == Destination::FontTable && !stack.empty() &&
        state().destination != Destination::FontTable)
        fontEntry = -1;
}

void RtfReader::Impl::parseControl()
{
    ++pos; // the backslash
    if (pos >= size)
        return;
    const char first = data[pos];
    if (!isLetter(first)) {
        ++pos;
        if (first == '\'') {
            const int high = pos < size ? hexValue(data[pos]) : -1;
            const int low = pos + 1 < size ? hexValue(data[pos + 1]) : -1;
            if (high < 0 || low < 0)
                return;
            pos += 2;
            if (skipCount > 0) {
                --skipCount;
                return;
            }
            textByte(char(high * 16 + low));
            return;
        }
        if (skipCount > 0) {
            --skipCount;
            return;
        }
        controlSymbol(first);
        return;
    }

    const qsizetype wordStart = pos;
    while (pos < size && isLetter(data[pos]))
        ++pos;
    // Words longer than any RTF keyword are read whole but looked up cut short,
    // so they stay unknown.
    const std::string_view word(
        data + wordStart,
        std::min<qsizetype>(pos - wordStart, RtfLimits::maxControlWordLength + 1));

    bool negative = false;
    bool hasParameter = false;
    long long parameter = 0;
    if (pos < size && data[pos] == '-' && pos + 1 < size && isDigit(data[pos + 1])) {
        negative = true;
        ++pos;
    }
    while (pos < size && isDigit(data[pos])) {
        hasParameter = true;
        if (parameter < 100000000000LL)
            parameter = parameter * 10 + (data[pos] - '0');
        ++pos;
    }
    if (negative)
        parameter = -parameter;
    if (pos < size && data[pos] == ' ')
        ++pos;

    if (word == "bin") {
        // Binary data is skipped wherever it stands, also as a fallback.
        const long long length = std::max<long long>(parameter, 0);
        pos = length >= size - pos ? size : pos + qsizetype(length);
        if (skipCount > 0)
            --skipCount;
        return;
    }
    if (skipCount > 0) {
        --skipCount;
        return;
    }
    controlWord(word, hasParameter, parameter);
}

void RtfReader::Impl::controlSymbol(char symbol)
{
    if (stack.empty())
        return;
    State& s = state();
    if (symbol == '*') {
        s.starred = true;
        return;
    }
    s.groupStart = false;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        textByte(symbol);
        return;
    case '~':
        flushBytes();
        emitText(QString(QChar(0x00A0)));
        return;
    case '_':
        flushBytes();
        emitText(QString(QChar(0x2011)));
        return;
    case '-':
        flushBytes();
        emitText(QString(QChar(0x00AD)));
        return;
    case '\n':
    case '\r':
        if (s.destination == Destination::Text)
            endParagraph();
        return;
    default:
        // \: and \| show nothing.
        return;
    }
}

void RtfReader::Impl::controlWord(std::string_view word, bool hasParameter, long long parameter)
{
    if (stack.empty())
        return;
    flushBytes();
    State& s = state();
    const KeywordInfo info = lookUp(word);
    const bool wasStarred = s.starred;
    const bool atGroupStart = s.groupStart;
    s.starred = false;
    s.groupStart = false;
    const bool on = !hasParameter || parameter != 0;

    if (s.destination == Destination::Skip)
        return;
    if (s.destination == Destination::SkipRescuable) {
        if (info.keyword == Keyword::Ud || info.keyword == Keyword::Result)
            s.destination = s.rescued;
        else if (wasStarred && atGroupStart)
            s.destination = Destination::Skip;
        return;
    }
    if (wasStarred && atGroupStart && info.keyword != Keyword::Ud) {
        // An optional destination: we know none whose text we show.
        s.destination = Destination::Skip;
        return;
    }

    if (s.destination == Destination::FontTable) {
        switch (info.keyword) {
        case Keyword::Font:
            commitFontEntry();
            fontEntry = clampedInt(parameter, 0, std::numeric_limits<int>::max());
            fontEntryCodePage = 0;
            fontEntryName.clear();
            return;
        case Keyword::FontCharset:
            fontEntryCodePage = RtfTextDecoder::codePageForCharset(clampedInt(parameter, 0, 255));
            return;
        case Keyword::FontCodePage:
            fontEntryCodePage = clampedInt(parameter, 0, 65535);
            return;
        case Keyword::SkipDestination:
            s.destination = Destination::Skip;
            return;
        case Keyword::Unicode:
            skipCount = s.unicodeSkip;
            return;
        default:
            return;
        }
    }
    if (s.destination == Destination::ColorTable) {
        switch (info.keyword) {
        case Keyword::Red:
            red = clampedInt(parameter, 0, 255);
            colorHasComponents = true;
            return;
        case Keyword::Green:
            green = clampedInt(parameter, 0, 255);
            colorHasComponents = true;
            return;
        case Keyword::Blue:
            blue = clampedInt(parameter, 0, 255);
            colorHasComponents = true;
            return;
        default:
            return;
        }
    }

    CharProps& chars = s.chars;
    switch (info.keyword) {
    case Keyword::Unknown:
    case Keyword::Ud:
    case Keyword::Result:
    case Keyword::FontCharset:
    case Keyword::FontCodePage:
    case Keyword::Red:
    case Keyword::Green:
    case Keyword::Blue:
    case Keyword::Bin:
        return;
    case Keyword::Ansi:
        documentCodePage = 1252;
        return;
    case Keyword::Mac:
        documentCodePage = 10000;
        return;
    case Keyword::Pc:
        documentCodePage = 437;
        return;
    case Keyword::Pca:
        documentCodePage = 850;
        return;
    case Keyword::AnsiCodePage:
        if (parameter > 0 && parameter <= 65535)
            documentCodePage = int(parameter);
        return;
    case Keyword::DefaultFont:
        defaultFont = clampedInt(parameter, 0, std::numeric_limits<int>::max());
        return;
    case Keyword::UnicodeSkip:
        s.unicodeSkip = clampedInt(parameter, 0, 16);
        return;
    case Keyword::Unicode: {
        long long unit = parameter;
        if (unit < 0)
            unit += 65536;
        if (unit >= 0 && unit <= 0xFFFF)
            emitText(QString(QChar(char16_t(unit))));
        skipCount = s.unicodeSkip;
        return;
    }
    case Keyword::Upr:
        s.rescued = s.destination;
        s.destination = Destination::SkipRescuable;
        return;
    case Keyword::Object:
        s.rescued = s.destination;
        s.destination = Destination::SkipRescuable;
        return;
    case Keyword::FontTable:
        s.destination = Destination::FontTable;
        fontEntry = -1;
        return;
    case Keyword::ColorTable:
        s.destination = Destination::ColorTable;
        colors.clear();
        red = green = blue = 0;
        colorHasComponents = false;
        return;
    case Keyword::SkipDestination:
        s.destination = Destination::Skip;
        return;
    case Keyword::Plain:
        chars = CharProps{};
        return;
    case Keyword::Font:
        chars.font = clampedInt(parameter, 0, std::numeric_limits<int>::max());
        return;
    case Keyword::Bold:
        chars.bold = on;
        return;
    case Keyword::Italic:
        chars.italic = on;
        return;
    case Keyword::Underline:
        chars.underline = on;
        return;
    case Keyword::UnderlineNone:
        chars.underline = false;
        return;
    case Keyword::Strike:
    case Keyword::StrikeDouble:
        chars.strikeOut = on;
        return;
    case Keyword::FontSize:
        chars.fontSize = parameter > 0 ? clampedInt(parameter, 1, 3276) : 24;
        return;
    case Keyword::Foreground:
        chars.foreground = clampedInt(parameter, 0, RtfLimits::maxColors);
        return;
    case Keyword::Background:
        chars.background = clampedInt(parameter, 0, RtfLimits::maxColors);
        return;
    case Keyword::Superscript:
        chars.verticalAlignment = RtfCharFormat::VerticalAlignment::Superscript;
        return;
    case Keyword::Subscript:
        chars.verticalAlignment = RtfCharFormat::VerticalAlignment::Subscript;
        return;
    case Keyword::NoSuperSub:
        chars.verticalAlignment = RtfCharFormat::VerticalAlignment::Normal;
        return;
    case Keyword::RaiseBy:
        // \upN and \dnN shift by N half-points (\up6 without a number); the
        // direction is what we keep.
        chars.verticalAlignment = !hasParameter || parameter > 0
                                      ? RtfCharFormat::VerticalAlignment::Superscript
                                      : RtfCharFormat::VerticalAlignment::Normal;
        return;
    case Keyword::LowerBy:
        chars.verticalAlignment = !hasParameter || parameter > 0
                                      ? RtfCharFormat::VerticalAlignment::Subscript
                                      : RtfCharFormat::VerticalAlignment::Normal;
        return;
    case Keyword::Hidden:
        chars.hidden = on;
        return;
    case Keyword::ParagraphDefault:
        s.paragraph = RtfParagraphFormat{};
        return;
    case Keyword::AlignLeft:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Left;
        return;
    case Keyword::AlignCenter:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Center;
        return;
    case Keyword::AlignRight:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Right;
        return;
    case Keyword::AlignJustify:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Justify;
        return;
    case Keyword::Paragraph:
    case Keyword::Cell:
        if (s.destination == Destination::Text)
            endParagraph();
        return;
    case Keyword::Row:
        return;
    case Keyword::Page:
        // A page or section break ends the paragraph it stands in, and no
        // more: it usually follows a \par of its own.
        if (s.destination == Destination::Text && paragraphHasContent)
            endParagraph();
        return;
    case Keyword::Line:
        emitText(QString(QChar::LineSeparator));
        return;
    case Keyword::Tab:
        emitText(QStringLiteral("\t"));
        return;
    case Keyword::Character:
        emitText(QString(QChar(info.character)));
        return;
    }
}

void RtfReader::Impl::textByte(char byte)
{
    if (stack.empty())
        return;
    State& s = state();
    s.groupStart = false;
    switch (s.destination) {
    case Destination::Text:
        if (byte == '\t') {
            flushBytes();
            emitText(QStringLiteral("\t"));
        } else if (static_cast<unsigned char>(byte) >= 0x20) {
            bytes.append(byte);
        }
        return;
    case Destination::FontTable:
        if (byte == ';')
            commitFontEntry();
        else if (fontEntry >= 0)
            fontEntryName.append(byte);
        return;
    case Destination::ColorTable:
        if (byte == ';')
            commitColor();
        return;
    case Destination::Skip:
    case Destination::SkipRescuable:
        return;
    }
}

int RtfReader::Impl::currentCodePage()
{
    const int font = state().chars.font >= 0 ? state().chars.font : defaultFont;
    const auto found = fonts.constFind(font);
    if (found != fonts.constEnd() && found->codePage != 0)
        return found->codePage;
    return documentCodePage;
}

void RtfReader::Impl::flushBytes()
{
    if (bytes.isEmpty())
        return;
    bool ascii = true;
    for (const char byte : std::as_const(bytes))
        if (static_cast<unsigned char>(byte) >= 0x80) {
            ascii = false;
            break;
        }
    const int codePage = currentCodePage();
    const bool asciiCompatible = codePage != RtfTextDecoder::symbolCodePage && codePage != 932 &&
                                 codePage != 936 && codePage != 949 && codePage != 950 &&
                                 codePage != 1361;
    const QString text =
        ascii && asciiCompatible ? QString::fromLatin1(bytes) : decoder.decode(bytes, codePage);
    bytes.clear();
    emitText(text);
}

void RtfReader::Impl::emitText(const QString& text)
{
    if (stack.empty() || text.isEmpty())
        return;
    const State& s = state();
    if (s.destination != Destination::Text || s.chars.hidden)
        return;
    if (wantsFormats && runStarted && !(s.chars == runProps))
        flushRun();
    if (!runStarted) {
        runProps = s.chars;
        runStarted = true;
    }
    appendFiltered(run, text);
    paragraphHasContent = true;
}

void RtfReader::Impl::flushRun()
{
    if (!runStarted)
        return;
    runStarted = false;
    if (run.isEmpty())
        return;
    sink->text(run, wantsFormats ? resolve(runProps) : RtfCharFormat{});
    run.clear();
}

void RtfReader::Impl::endParagraph()
{
    flushBytes();
    flushRun();
    sink->paragraphEnd(state().paragraph);
    paragraphHasContent = false;
}

RtfCharFormat RtfReader::Impl::resolve(const CharProps& props) const
{
    RtfCharFormat format;
    format.bold = props.bold;
    format.italic = props.italic;
    format.underline = props.underline;
    format.strikeOut = props.strikeOut;
    format.fontSizeHalfPoints = props.fontSize;
    format.verticalAlignment = props.verticalAlignment;
    const int font = props.font >= 0 ? props.font : defaultFont;
    const auto found = fonts.constFind(font);
    if (found != fonts.constEnd())
        format.fontFamily = found->family;
    if (props.foreground > 0 && props.foreground < colors.size())
        format.foreground = colors.at(props.foreground);
    if (props.background > 0 && props.background < colors.size())
        format.background = colors.at(props.background);
    return format;
}

void RtfReader::Impl::commitFontEntry()
{
    if (fontEntry < 0)
        return;
    if (fonts.size() < RtfLimits::maxFonts || fonts.contains(fontEntry)) {
        const int codePage = fontEntryCodePage != 0 ? fontEntryCodePage : documentCodePage;
        Font font;
        font.family = decoder.decode(fontEntryName.trimmed(), codePage).trimmed();
        font.codePage = fontEntryCodePage;
        fonts.insert(fontEntry, font);
    }
    fontEntry = -1;
    fontEntryName.clear();
}

void RtfReader::Impl::commitColor()
{
    if (colors.size() < RtfLimits::maxColors)
        colors.append(colorHasComponents ? QColor(red, green, blue) : QColor());
    red = green = blue = 0;
    colorHasComponents = false;
}

RtfReader::RtfReader(RtfSink* sink) : d(std::make_unique<Impl>(sink)) {}

RtfReader::~RtfReader() = default;

bool RtfReader::read(const QByteArray& data)
{
    return d->read(data);
}
