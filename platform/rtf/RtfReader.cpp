/*
 * Turns RTF tokens into runs of text and paragraph ends for a sink. read() pulls the tokens and
 * take() applies each one to the group on top of a stack, whose destination decides whether text
 * is shown, skipped or fed to the font and colour tables. Shown text passes through two buffers:
 * bytes holds 8-bit text not yet decoded, run holds decoded text of one format. Whatever changes
 * the font or the group, or adds decoded text, needs flushBytes() called first, because decoding
 * uses the state at the moment of the flush and the order of the text depends on it.
 */
#include "platform/rtf/RtfReader.h"

#include "platform/rtf/RtfGroupState.h"
#include "platform/rtf/RtfKeywords.h"
#include "platform/rtf/RtfSink.h"
#include "platform/rtf/RtfTables.h"
#include "platform/rtf/RtfTextDecoder.h"
#include "platform/rtf/RtfTokenizer.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

namespace {

// Clamps while the value is still 64 bits wide, so a huge number in the document ends at a bound
// instead of wrapping when it is narrowed to int.
int clampedInt(long long value, int low, int high)
{
    return int(std::min<long long>(std::max<long long>(value, low), high));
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

// Follows the groups of the document and hands its text to the sink in runs
// of one format: 8-bit text is gathered until a control word or group
// boundary, then decoded in the code page in force.
struct RtfReader::Impl {
    explicit Impl(RtfSink* s) : sink(s), wantsFormats(s->wantsFormats()) {}

    RtfSink* sink;
    bool wantsFormats;

    // Empty before the first brace and again once the outermost group has closed; state() needs at
    // least one entry.
    std::vector<RtfGroupState> stack;
    int skipCount = 0; // fallback characters still to skip after \uN

    RtfTextDecoder decoder;
    // Must stay declared after decoder, which it is constructed with.
    RtfTables tables{decoder};

    // Text not yet handed to the sink.
    QByteArray bytes;
    QString run;
    // The properties run was started with; the current group's may have moved on since.
    RtfCharProps runProps;
    bool runStarted = false;
    bool paragraphHasContent = false;
    // Saved as the outermost group closes, because finish() needs it when no group is left.
    RtfParagraphFormat finalParagraph;

    RtfGroupState& state() { return stack.back(); }

    bool read(const QByteArray& input);
    bool take(const RtfToken& token);
    // True when a fallback character after \uN was due: it is skipped.
    bool skipsFallback();
    void controlWord(std::string_view word, bool hasParameter, long long parameter);
    void tableWord(RtfKeyword keyword, long long parameter);
    void formatWord(const RtfKeywordInfo& info, bool hasParameter, long long parameter);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void openGroup();
    void closeGroup();

    void flushBytes();
    void emitText(const QString& text);
    void flushRun();
    void endParagraph();
};

// Fails on input that is too large, does not start as RTF or nests too deeply. Input that ends
// with groups still open reads successfully.
bool RtfReader::Impl::read(const QByteArray& input)
{
    if (std::size_t(input.size()) > RtfLimits::maxInputBytes)
        return false;
    RtfTokenizer tokens(input);
    if (!tokens.atDocumentStart())
        return false;

    stack.reserve(32);
    for (;;) {
        // Plain text of the document is taken a stretch at a time rather
        // than byte by byte.
        if (skipCount == 0 && !stack.empty() && state().destination == RtfDestination::Text) {
            const std::string_view plain = tokens.plainBytes();
            if (!plain.empty()) {
                // These bytes bypass textByte(), which would have cleared the flag. Left set, a \*
                // later in the group would wrongly count as standing at its start.
                state().groupStart = false;
                bytes.append(plain.data(), qsizetype(plain.size()));
            }
        }
        const RtfToken token = tokens.next();
        if (token.kind == RtfToken::Kind::End)
            break;
        if (!take(token))
            return false;
        if (stack.empty())
            break; // the document's group closed; what follows is not RTF
    }
    // If the outermost group has closed, closeGroup() has already emptied bytes, so this call
    // returns before it needs state(). The run is still pending and goes out next.
    flushBytes();
    flushRun();
    sink->finish(stack.empty() ? finalParagraph : state().paragraph);
    return true;
}

bool RtfReader::Impl::take(const RtfToken& token)
{
    switch (token.kind) {
    case RtfToken::Kind::End:
        return true;
    case RtfToken::Kind::GroupOpen:
        // Skipped groups count as well: 256 may be open at once, and the brace that would open one
        // more fails the read.
        if (int(stack.size()) >= RtfLimits::maxGroupDepth)
            return false;
        openGroup();
        return true;
    case RtfToken::Kind::GroupClose:
        closeGroup();
        return true;
    case RtfToken::Kind::Binary:
        // Binary data also serves as a fallback character.
        skipsFallback();
        return true;
    case RtfToken::Kind::ControlSymbol:
        if (!skipsFallback())
            controlSymbol(token.byte);
        return true;
    case RtfToken::Kind::ControlWord:
        if (!skipsFallback())
            controlWord(token.word, token.hasParameter, token.parameter);
        return true;
    case RtfToken::Kind::Byte:
        if (!skipsFallback())
            textByte(token.byte);
        return true;
    }
    return true;
}

bool RtfReader::Impl::skipsFallback()
{
    if (skipCount <= 0)
        return false;
    --skipCount;
    return true;
}

// The new group inherits destination, formatting and unicodeSkip, but not the marks that belong to
// a group's start. The flush comes before the push so that the parent's text is settled first, and
// a fallback still due does not reach across the brace.
void RtfReader::Impl::openGroup()
{
    flushBytes();
    skipCount = 0;
    RtfGroupState next = stack.empty() ? RtfGroupState{} : state();
    next.starred = false;
    next.groupStart = true;
    stack.push_back(next);
}

// The flush has to come before the pop, since the waiting bytes are decoded in the font of the
// group that is closing. A surplus closing brace does nothing.
void RtfReader::Impl::closeGroup()
{
    flushBytes();
    skipCount = 0;
    if (stack.empty())
        return;
    const RtfDestination closing = state().destination;
    if (closing == RtfDestination::FontTable)
        tables.commitFont();
    if (stack.size() == 1)
        finalParagraph = state().paragraph;
    stack.pop_back();
    // True only on leaving the table itself. In {\fonttbl{\f0 Arial;}} the inner brace just
    // commits, as its parent is still in the table; the outer one commits and then drops.
    if (closing == RtfDestination::FontTable && !stack.empty() &&
        state().destination != RtfDestination::FontTable)
        tables.dropFont();
}

void RtfReader::Impl::controlSymbol(char symbol)
{
    if (stack.empty())
        return;
    RtfGroupState& s = state();
    // Only noted here: the next control word decides what the star means. groupStart is left alone
    // so that \*\word still counts as being at the start.
    if (symbol == '*') {
        s.starred = true;
        return;
    }
    s.groupStart = false;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // Goes the way of an ordinary byte, so an escaped brace also works inside a font name.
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
        // emitText() checks the destination itself but endParagraph() does not, so its callers
        // must.
        if (s.destination == RtfDestination::Text)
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
    // Text before the word belongs to the old state: in abc\f1 the letters are decoded in the font
    // before \f1.
    flushBytes();
    RtfGroupState& s = state();
    const RtfKeywordInfo info = rtfKeyword(word);
    const bool wasStarred = s.starred;
    const bool atGroupStart = s.groupStart;
    s.starred = false;
    s.groupStart = false;

    if (s.destination == RtfDestination::Skip)
        return;
    if (s.destination == RtfDestination::SkipRescuable) {
        if (info.keyword == RtfKeyword::Ud || info.keyword == RtfKeyword::Result)
            s.destination = s.rescued;
        else if (wasStarred && atGroupStart)
            s.destination = RtfDestination::Skip;
        return;
    }
    if (wasStarred && atGroupStart && info.keyword != RtfKeyword::Ud) {
        // An optional destination: we know none whose text we show.
        s.destination = RtfDestination::Skip;
        return;
    }
    if (s.destination == RtfDestination::FontTable || s.destination == RtfDestination::ColorTable) {
        tableWord(info.keyword, parameter);
        return;
    }
    formatWord(info, hasParameter, parameter);
}

// A control word inside the font or colour table.
void RtfReader::Impl::tableWord(RtfKeyword keyword, long long parameter)
{
    RtfGroupState& s = state();
    if (s.destination == RtfDestination::FontTable) {
        switch (keyword) {
        case RtfKeyword::Font:
            tables.startFont(clampedInt(parameter, 0, std::numeric_limits<int>::max()));
            return;
        case RtfKeyword::FontCharset:
            tables.setFontCodePage(
                RtfTextDecoder::codePageForCharset(clampedInt(parameter, 0, 255)));
            return;
        case RtfKeyword::FontCodePage:
            tables.setFontCodePage(clampedInt(parameter, 0, 65535));
            return;
        case RtfKeyword::SkipDestination:
            s.destination = RtfDestination::Skip;
            return;
        case RtfKeyword::Unicode:
            skipCount = s.unicodeSkip;
            return;
        default:
            return;
        }
    }
    switch (keyword) {
    case RtfKeyword::Red:
        tables.setRed(clampedInt(parameter, 0, 255));
        return;
    case RtfKeyword::Green:
        tables.setGreen(clampedInt(parameter, 0, 255));
        return;
    case RtfKeyword::Blue:
        tables.setBlue(clampedInt(parameter, 0, 255));
        return;
    default:
        return;
    }
}

// A control word in the document's text or in a group skipped so far.
void RtfReader::Impl::formatWord(const RtfKeywordInfo& info, bool hasParameter, long long parameter)
{
    RtfGroupState& s = state();
    RtfCharProps& chars = s.chars;
    // For the toggles: \b and \b1 switch on, \b0 switches off.
    const bool on = !hasParameter || parameter != 0;
    switch (info.keyword) {
    case RtfKeyword::Unknown:
    case RtfKeyword::Ud:
    case RtfKeyword::Result:
    case RtfKeyword::FontCharset:
    case RtfKeyword::FontCodePage:
    case RtfKeyword::Red:
    case RtfKeyword::Green:
    case RtfKeyword::Blue:
    case RtfKeyword::Bin:
        return;
    case RtfKeyword::Ansi:
        tables.setDocumentCodePage(1252);
        return;
    case RtfKeyword::Mac:
        tables.setDocumentCodePage(10000);
        return;
    case RtfKeyword::Pc:
        tables.setDocumentCodePage(437);
        return;
    case RtfKeyword::Pca:
        tables.setDocumentCodePage(850);
        return;
    case RtfKeyword::AnsiCodePage:
        if (parameter > 0 && parameter <= 65535)
            tables.setDocumentCodePage(int(parameter));
        return;
    case RtfKeyword::DefaultFont:
        tables.setDefaultFont(clampedInt(parameter, 0, std::numeric_limits<int>::max()));
        return;
    case RtfKeyword::UnicodeSkip:
        s.unicodeSkip = clampedInt(parameter, 0, 16);
        return;
    case RtfKeyword::Unicode: {
        long long unit = parameter;
        if (unit < 0)
            unit += 65536;
        if (unit >= 0 && unit <= 0xFFFF)
            emitText(QString(QChar(char16_t(unit))));
        skipCount = s.unicodeSkip;
        return;
    }
    case RtfKeyword::Upr:
    case RtfKeyword::Object:
        s.rescued = s.destination;
        s.destination = RtfDestination::SkipRescuable;
        return;
    case RtfKeyword::FontTable:
        s.destination = RtfDestination::FontTable;
        tables.dropFont();
        return;
    case RtfKeyword::ColorTable:
        s.destination = RtfDestination::ColorTable;
        tables.startColorTable();
        return;
    case RtfKeyword::SkipDestination:
        s.destination = RtfDestination::Skip;
        return;
    case RtfKeyword::Plain:
        // Also ends hidden text and returns to the default font; the paragraph's alignment stays.
        chars = RtfCharProps{};
        return;
    case RtfKeyword::Font:
        chars.font = clampedInt(parameter, 0, std::numeric_limits<int>::max());
        return;
    case RtfKeyword::Bold:
        chars.bold = on;
        return;
    case RtfKeyword::Italic:
        chars.italic = on;
        return;
    case RtfKeyword::Underline:
        chars.underline = on;
        return;
    case RtfKeyword::UnderlineNone:
        chars.underline = false;
        return;
    case RtfKeyword::Strike:
    case RtfKeyword::StrikeDouble:
        chars.strikeOut = on;
        return;
    case RtfKeyword::FontSize:
        // In half-points: \fs0 or a negative size gives 24, which is 12 points, and \fs5000 is cut
        // to 3276.
        chars.fontSize = parameter > 0 ? clampedInt(parameter, 1, 3276) : 24;
        return;
    case RtfKeyword::Foreground:
        // Only bounded here; the index is looked up in the colour table when the run is flushed.
        chars.foreground = clampedInt(parameter, 0, RtfLimits::maxColors);
        return;
    case RtfKeyword::Background:
        chars.background = clampedInt(parameter, 0, RtfLimits::maxColors);
        return;
    case RtfKeyword::Superscript:
        chars.verticalAlignment = RtfCharFormat::VerticalAlignment::Superscript;
        return;
    case RtfKeyword::Subscript:
        chars.verticalAlignment = RtfCharFormat::VerticalAlignment::Subscript;
        return;
    case RtfKeyword::NoSuperSub:
        chars.verticalAlignment = RtfCharFormat::VerticalAlignment::Normal;
        return;
    case RtfKeyword::RaiseBy:
        // \upN and \dnN shift by N half-points (\up6 without a number); the
        // direction is what we keep.
        chars.verticalAlignment = !hasParameter || parameter > 0
                                      ? RtfCharFormat::VerticalAlignment::Superscript
                                      : RtfCharFormat::VerticalAlignment::Normal;
        return;
    case RtfKeyword::LowerBy:
        chars.verticalAlignment = !hasParameter || parameter > 0
                                      ? RtfCharFormat::VerticalAlignment::Subscript
                                      : RtfCharFormat::VerticalAlignment::Normal;
        return;
    case RtfKeyword::Hidden:
        chars.hidden = on;
        return;
    case RtfKeyword::ParagraphDefault:
        s.paragraph = RtfParagraphFormat{};
        return;
    case RtfKeyword::AlignLeft:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Left;
        return;
    case RtfKeyword::AlignCenter:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Center;
        return;
    case RtfKeyword::AlignRight:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Right;
        return;
    case RtfKeyword::AlignJustify:
        s.paragraph.alignment = RtfParagraphFormat::Alignment::Justify;
        return;
    case RtfKeyword::Paragraph:
    case RtfKeyword::Cell:
        if (s.destination == RtfDestination::Text)
            endParagraph();
        return;
    // Each \cell has already ended a paragraph, so a\cell b\cell\row gives two and the row adds
    // none.
    case RtfKeyword::Row:
        return;
    // controlWord() has flushed bytes, so paragraphHasContent also covers text that was still
    // waiting: a\page ends one paragraph, and a\par\page ends no second one.
    case RtfKeyword::Page:
        // A page or section break ends the paragraph it stands in, and no
        // more: it usually follows a \par of its own.
        if (s.destination == RtfDestination::Text && paragraphHasContent)
            endParagraph();
        return;
    case RtfKeyword::Line:
        emitText(QString(QChar::LineSeparator));
        return;
    case RtfKeyword::Tab:
        emitText(QStringLiteral("\t"));
        return;
    case RtfKeyword::Character:
        emitText(QString(QChar(info.character)));
        return;
    }
}

void RtfReader::Impl::textByte(char byte)
{
    if (stack.empty())
        return;
    RtfGroupState& s = state();
    s.groupStart = false;
    switch (s.destination) {
    case RtfDestination::Text:
        // Raw line breaks in the source are not text and fall under the 0x20 test. The cast there
        // matters where char is signed: 0xE9 would compare as -23 and be lost.
        if (byte == '\t') {
            flushBytes();
            emitText(QStringLiteral("\t"));
        } else if (static_cast<unsigned char>(byte) >= 0x20) {
            bytes.append(byte);
        }
        return;
    case RtfDestination::FontTable:
        tables.fontTableByte(byte);
        return;
    case RtfDestination::ColorTable:
        tables.colorTableByte(byte);
        return;
    case RtfDestination::Skip:
    case RtfDestination::SkipRescuable:
        return;
    }
}

// Decodes all gathered bytes in one go, so the bytes of a multi-byte character reach the decoder
// together. Bytes are gathered only inside a group and flushed before it closes, which is why
// state() is valid here.
void RtfReader::Impl::flushBytes()
{
    if (bytes.isEmpty())
        return;
    const QString text = decoder.decodeText(bytes, tables.codePageOf(state().chars.font));
    bytes.clear();
    emitText(text);
}

void RtfReader::Impl::emitText(const QString& text)
{
    if (stack.empty() || text.isEmpty())
        return;
    const RtfGroupState& s = state();
    if (s.destination != RtfDestination::Text || s.chars.hidden)
        return;
    // A run ends when text with other properties arrives, not when a control word changes them:
    // a\b\b0 b stays one run. A sink that wants no formats gets runs that cross format changes.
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
    // Uses runProps, since the group's properties may already be those of the next run. Font and
    // colour indices become real values only here.
    sink->text(run, wantsFormats ? tables.resolve(runProps) : RtfCharFormat{});
    run.clear();
}

// The order matters: bytes feed the run, and the run must reach the sink before its paragraph
// ends. The alignment is the one in force at the end of the paragraph, not at its start.
void RtfReader::Impl::endParagraph()
{
    flushBytes();
    flushRun();
    sink->paragraphEnd(state().paragraph);
    paragraphHasContent = false;
}

RtfReader::RtfReader(RtfSink* sink) : d(std::make_unique<Impl>(sink)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
RtfReader::~RtfReader() = default;

// Groups, tables and buffers are not reset between calls, so a reader is made for one document.
bool RtfReader::read(const QByteArray& data)
{
    return d->read(data);
}
