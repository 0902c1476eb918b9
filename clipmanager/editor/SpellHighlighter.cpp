/*
 * Underlines misspelt words one text block at a time, as Qt's highlighter hands the blocks over.
 * The dictionary path is looked up once for the process and the checker opened once per
 * highlighter, on first need. Highlighting and the single-word query share that checker, and
 * without one both treat words as correct.
 */
#include "clipmanager/editor/SpellHighlighter.h"

#include "platform/spelling/SpellDictionaries.h"

#include <QDebug>
#include <QLocale>
#include <QTextBoundaryFinder>

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

SpellHighlighter::~SpellHighlighter() = default;

SpellChecker* SpellHighlighter::checker() const
{
    if (m_opened)
        return m_checker.get();
    // Set before the attempt, so a failed opening is remembered as well and the search is not
    // repeated for each block.
    m_opened = true;
    static const QString base =
        SpellDictionaries::find({QLocale().name(), QStringLiteral("en_US")});
    if (base.isEmpty()) {
        static bool told = false;
        if (!told)
            qWarning().noquote() << QStringLiteral(
                "No hunspell dictionary is installed; spelling is not checked");
        told = true;
        return nullptr;
    }
    // Without the spelling module its loader has said why, once.
    m_checker = SpellDictionaries::open(base);
    return m_checker.get();
}

bool SpellHighlighter::isCorrect(const QString& word) const
{
    SpellChecker* spelling = checker();
    return !spelling || spelling->isCorrect(word);
}

void SpellHighlighter::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Needed for pausing too: the rerun leaves highlightBlock early, which clears the underlines
    // already drawn.
    rehighlight();
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!m_active || text.isEmpty())
        return;
    SpellChecker* spelling = checker();
    if (!spelling)
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    int start = 0;
    while (words.toNextBoundary() >= 0) {
        const int end = words.position();
        // Only a boundary that ends a word is checked. In "the cat" the boundaries are 3, 4 and 7:
        // 3 ends "the", 4 only moves start past the space, 7 ends "cat".
        if (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            const QString word = text.mid(start, end - start);
            bool letters = false;
            bool digits = false;
            for (const QChar c : word) {
                digits = digits || c.isDigit();
                letters = letters || c.isLetter();
            }
            if (letters && !digits && word.size() > 1 && !spelling->isCorrect(word))
                setFormat(start, end - start, misspelt);
        }
        start = end;
    }
}
