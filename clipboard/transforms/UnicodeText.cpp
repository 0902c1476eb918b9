/*
 * Finds grapheme and sentence boundaries, maps case, composes and compares strings, with ICU doing
 * the Unicode work. uchars() hands a QString's UTF-16 units to ICU, so the offsets that come back
 * index the same QString. Both kinds of splitting run through boundaries(), the case functions
 * through mapCase(), and plainStringLess() composes both sides before comparing them. The cached
 * break iterators belong to one thread each, so no lock is needed. When ICU reports a failure,
 * case mapping and composition return their input unchanged, and splitting falls back to code
 * units.
 */
#include "clipboard/transforms/UnicodeText.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>

#include <memory>

namespace {

// The pointer is valid only while the string lives and stays unmodified.
const UChar* uchars(const QString& text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// The values index the two-slot array in breakIterator(), so another kind needs a larger array.
enum class BreakKind { Grapheme, Sentence };

// Creating a break iterator loads its rules, which costs far more than a
// short text takes to walk: each thread keeps one of each kind.
icu::BreakIterator* breakIterator(BreakKind kind)
{
    thread_local std::unique_ptr<icu::BreakIterator> iterators[2];
    std::unique_ptr<icu::BreakIterator>& slot = iterators[int(kind)];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(
            kind == BreakKind::Grapheme
                ? icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)
                : icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
        // A failed creation leaves the slot empty: the caller gets null and the next call tries
        // again.
        if (U_FAILURE(status))
            slot.reset();
    }
    return slot.get();
}

// Boundaries of a break iterator run over the text without copying it.
QList<qsizetype> boundaries(const QString& text, BreakKind kind)
{
    QList<qsizetype> result;
    // Graphemes need at most one offset per unit plus the end, so 10 units reserve 11. The
    // sentence figure is only an estimate, and the list grows when it is too low.
    result.reserve(kind == BreakKind::Grapheme ? text.size() + 1 : text.size() / 32 + 2);
    UErrorCode status = U_ZERO_ERROR;
    icu::BreakIterator* iterator = breakIterator(kind);
    UText* utext = utext_openUChars(nullptr, uchars(text), text.size(), &status);
    if (U_SUCCESS(status) && iterator)
        iterator->setText(utext, status);
    if (U_FAILURE(status) || !iterator) {
        utext_close(utext);
        // Without ICU data every code unit is its own piece.
        for (qsizetype i = 0; i <= text.size(); ++i)
            result.append(i);
        return result;
    }
    // "e", a combining acute and "x" are three units and give 0, 2, 3.
    for (int32_t at = iterator->first(); at != icu::BreakIterator::DONE; at = iterator->next())
        result.append(at);
    // Detach the iterator (it keeps a shallow clone) from the text before the
    // text can go away.
    static const UChar nothing[1] = {0};
    // The array is static because the iterator still points at it after this function returns.
    UText* empty = utext_openUChars(nullptr, nothing, 0, &status);
    iterator->setText(empty, status);
    utext_close(empty);
    utext_close(utext);
    // graphemeCount() subtracts one from the size, so the list must hold at least one offset.
    if (result.isEmpty())
        result.append(0);
    return result;
}

using CaseFunction = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

QString mapCase(const QString& text, CaseFunction function)
{
    if (text.isEmpty())
        return text;
    QString result(text.size() + 16, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = function(reinterpret_cast<UChar*>(result.data()), result.size(), uchars(text),
                              text.size(), "", &status);
    // ICU reports the length it needs even when the buffer is too small. Upper-casing 20 "ß" needs
    // 40 units but the first buffer has 36, so the second call runs with exactly 40.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        // ICU functions return at once when the status passed in is already a failure.
        status = U_ZERO_ERROR;
        length = function(reinterpret_cast<UChar*>(result.data()), result.size(), uchars(text),
                          text.size(), "", &status);
    }
    if (U_FAILURE(status))
        return text;
    result.resize(length);
    return result;
}

int32_t toTitleWithoutBreaks(UChar* dest, int32_t capacity, const UChar* src, int32_t length,
                             const char* locale, UErrorCode* status)
{
    // The source is a single code point: title-case it as a whole word.
    return u_strToTitle(dest, capacity, src, length, nullptr, locale, status);
}

} // namespace

QList<qsizetype> graphemeBoundaries(const QString& text)
{
    return boundaries(text, BreakKind::Grapheme);
}

// A text of n characters has n + 1 boundaries, and an empty text has one, giving 0.
qsizetype graphemeCount(const QString& text)
{
    return graphemeBoundaries(text).size() - 1;
}

QList<qsizetype> sentenceBoundaries(const QString& text)
{
    return boundaries(text, BreakKind::Sentence);
}

QString fullUpperCase(const QString& text)
{
    return mapCase(text, &u_strToUpper);
}

QString fullLowerCase(const QString& text)
{
    return mapCase(text, &u_strToLower);
}

QString capitalizedWord(const QString& word)
{
    if (word.isEmpty())
        return word;
    // A surrogate pair takes two units and must not be split. "ßETA" is cut after one unit and
    // gives "Ss" + "eta".
    const qsizetype first = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
    return mapCase(word.left(first), &toTitleWithoutBreaks) + fullLowerCase(word.mid(first));
}

QString canonicalComposition(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    // This constructor aliases the units of the text instead of copying them, so the text must
    // outlive it.
    const icu::UnicodeString source(false, uchars(text), text.size());
    if (nfc->isNormalized(source, status) && U_SUCCESS(status))
        return text;
    status = U_ZERO_ERROR;
    const icu::UnicodeString normalized = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return text;
    return QString(reinterpret_cast<const QChar*>(normalized.getBuffer()), normalized.length());
}

int compareByScalars(const QString& a, const QString& b)
{
    return u_strCompare(uchars(a), a.size(), uchars(b), b.size(), true);
}

bool plainStringLess(const QString& a, const QString& b)
{
    return compareByScalars(canonicalComposition(a), canonicalComposition(b)) < 0;
}
