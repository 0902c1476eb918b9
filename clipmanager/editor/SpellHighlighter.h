#pragma once

#include <QSyntaxHighlighter>

#include <memory>

class SpellChecker;

// Continuous spell checking of a text document: misspelt words get a red
// wavy underline as they are typed. The dictionary is the one installed for
// the user's language ($DICPATH, ~/.local/share/hunspell, then the system's
// hunspell folders), else US English, opened at the first check; with none
// installed (or no spell checker) the document is left as it is (one console
// line).
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument* document);
    ~SpellHighlighter() override;

    bool hasDictionary() const { return checker() != nullptr; }
    bool isCorrect(const QString& word) const;
    // Pauses checking (a very long text); resuming checks the whole text.
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void highlightBlock(const QString& text) override;

private:
    // The dictionary's checker, opened at the first call; null when there is
    // none.
    SpellChecker* checker() const;

    mutable std::unique_ptr<SpellChecker> m_checker;
    mutable bool m_opened = false;
    bool m_active = true;
};
