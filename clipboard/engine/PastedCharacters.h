#pragma once

#include "store/model/ClipDictionary.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// What a paste adds to the pasted-characters counter ("ClipPastedCharsCount"):
// the characters (grapheme clusters) of what it pasted. Those of a short text
// are counted where it is pasted; a text of megabytes is kept instead, and its
// characters are counted on a worker once its paste has gone out (counting
// the characters of 100 MB held the GUI thread for seconds).
class PastedCharacters {
public:
    // Texts of up to this many UTF-16 code units (or clip data of up to this
    // many bytes) are counted where they are pasted.
    static constexpr qsizetype kCountedAtOnce = 1000 * 1000;

    PastedCharacters() = default;
    // A count already known.
    explicit PastedCharacters(qsizetype count) : m_count(count) {}
    static PastedCharacters ofText(const QString& text);
    // The characters of the clip's text (clipTextCharacterCount()).
    static PastedCharacters ofClip(const ClipDictionary& dictionary);

    // Whether the characters are counted on a worker.
    bool countsLater() const { return m_text.has_value() || m_clip.has_value(); }
    // Hands the count to `counted` on the GUI thread: at once, or once a
    // worker has counted; not when `context` is gone by then.
    void count(QObject* context, std::function<void(qsizetype)> counted) const;

private:
    qsizetype m_count = 0;
    std::optional<QString> m_text;
    std::optional<ClipDictionary> m_clip;
};
