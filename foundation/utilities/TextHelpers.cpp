#include "foundation/utilities/TextHelpers.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <QStringDecoder>
#include <QtGlobal>

#include <memory>

namespace {

// ICU's grapheme iterator over the text in place (no copy). It walks from
// either end without looking at the rest of the text, so the ends of a long
// text cost no more than those of a short one.
class GraphemeWalker {
public:
    explicit GraphemeWalker(QStringView text)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_text = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()),
                                  text.size(), &status);
        m_iterator = iterator();
        if (U_SUCCESS(status) && m_iterator)
            m_iterator->setText(m_text, status);
        m_ok = U_SUCCESS(status) && m_iterator;
    }
    ~GraphemeWalker() { utext_close(m_text); }
    GraphemeWalker(const GraphemeWalker&) = delete;
    GraphemeWalker& operator=(const GraphemeWalker&) = delete;

    bool ok() const { return m_ok; }
    icu::BreakIterator& operator*() { return *m_iterator; }

private:
    // One iterator per thread, made once: making one reads ICU's rules.
    static icu::BreakIterator* iterator()
    {
        thread_local std::unique_ptr<icu::BreakIterator> cached = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> made(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status))
                made.reset();
            return made;
        }();
        return cached.get();
    }

    UText* m_text = nullptr;
    icu::BreakIterator* m_iterator = nullptr;
    bool m_ok = false;
};

// The offset just after the first `count` clusters; -1 when there are fewer.
qsizetype offsetAfterLeading(QStringView text, qsizetype count)
{
    GraphemeWalker walker(text);
    if (!walker.ok())
        return count <= text.size() ? count : -1;
    icu::BreakIterator& it = *walker;
    it.first();
    qsizetype end = 0;
    for (qsizetype found = 0; found < count; ++found) {
        const int32_t next = it.next();
        if (next == icu::BreakIterator::DONE)
            return -1;
        end = next;
    }
    return end;
}

// The offset where the last `count` clusters begin; -1 when there are fewer.
qsizetype offsetOfTrailing(QStringView text, qsizetype count)
{
    GraphemeWalker walker(text);
    if (!walker.ok())
        return count <= text.size() ? text.size() - count : -1;
    icu::BreakIterator& it = *walker;
    it.last();
    qsizetype start = text.size();
    for (qsizetype found = 0; found < count; ++found) {
        const int32_t previous = it.previous();
        if (previous == icu::BreakIterator::DONE)
            return -1;
        start = previous;
    }
    return start;
}

} // namespace

qsizetype characterCount(QStringView text)
{
    if (text.isEmpty())
        return 0;
    GraphemeWalker walker(text);
    if (!walker.ok())
        return text.size();
    icu::BreakIterator& it = *walker;
    it.first();
    qsizetype count = 0;
    while (it.next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

QString leadingCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    const qsizetype end = offsetAfterLeading(text, count);
    return (end < 0 ? text : text.left(end)).toString();
}

QString trailingCharacters(QStringView text, qsizetype count)
{
    if (count <= 0)
        return QString();
    const qsizetype start = offsetOfTrailing(text, count);
    return (start < 0 ? text : text.mid(start)).toString();
}

QString truncatingMiddle(const QString& text, qsizetype maximum)
{
    // A text of at most `maximum` clusters has none after the first `maximum`.
    if (maximum >= 0 && offsetAfterLeading(text, maximum + 1) < 0)
        return text;
    const qsizetype third = maximum / 3;
    return leadingCharacters(text, 2 * third + 1) + QStringLiteral("...") +
           trailingCharacters(text, third + 1);
}

QString singleLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') ||
            c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return text;
}

std::optional<QString> utf8Text(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> utf8Text(const std::optional<QByteArray>& bytes)
{
    return bytes ? utf8Text(*bytes) : std::nullopt;
}

bool canonicallyEqual(const QString& a, const QString& b)
{
    return a == b ||
           a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}
