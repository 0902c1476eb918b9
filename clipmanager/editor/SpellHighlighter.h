#pragma once

#include <QSyntaxHighlighter>

#include <memory>

struct Hunhandle;

// Continuous spell checking of a text document: misspelt words get a red
// wavy underline as they are typed. The dictionary is the one installed for
// the user's language ($DICPATH, ~/.local/share/hunspell, then the system's
// hunspell folders), else US English; with none installed the document is
// left as it is (one console line).
class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SpellHighlighter(QTextDocument* document);
    ~SpellHighlighter() override;

    bool hasDictionary() const { return m_handle != nullptr; }
    bool isCorrect(const QString& word) const;
    // Pauses checking (a very long text); resuming checks the whole text.
    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void highlightBlock(const QString& text) override;

private:
    Hunhandle* m_handle = nullptr;
    bool m_active = true;
};
