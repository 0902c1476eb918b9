#include "clipmanager/editor/SpellHighlighter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <hunspell/hunspell.h>

namespace {

QStringList dictionaryFolders()
{
    QStringList folders;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    if (!dicPath.isEmpty())
        folders << dicPath.split(u':', Qt::SkipEmptyParts);
    folders << QDir::homePath() + QStringLiteral("/.local/share/hunspell")
            << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell");
    return folders;
}

// The .aff/.dic base path of the first dictionary found for the user's
// language, else US English; empty when none is installed.
QString findDictionary()
{
    const QStringList names{QLocale().name(), QStringLiteral("en_US")};
    for (const QString& name : names) {
        for (const QString& folder : dictionaryFolders()) {
            const QString base = folder + u'/' + name;
            if (QFileInfo::exists(base + QStringLiteral(".aff")) &&
                QFileInfo::exists(base + QStringLiteral(".dic")))
                return base;
        }
    }
    return QString();
}

} // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
{
    static const QString base = findDictionary();
    if (base.isEmpty()) {
        static bool told = false;
        if (!told)
            qWarning().noquote() << QStringLiteral(
                "No hunspell dictionary is installed; spelling is not checked");
        told = true;
        return;
    }
    m_handle = Hunspell_create(QFile::encodeName(base + QStringLiteral(".aff")).constData(),
                               QFile::encodeName(base + QStringLiteral(".dic")).constData());
}

SpellHighlighter::~SpellHighlighter()
{
    if (m_handle)
        Hunspell_destroy(m_handle);
}

bool SpellHighlighter::isCorrect(const QString& word) const
{
    if (!m_handle)
        return true;
    return Hunspell_spell(m_handle, word.toUtf8().constData()) != 0;
}

void SpellHighlighter::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    rehighlight();
}

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (!m_handle || !m_active || text.isEmpty())
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    int start = 0;
    while (words.toNextBoundary() >= 0) {
        const int end = words.position();
        if (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
            const QString word = text.mid(start, end - start);
            bool letters = false;
            bool digits = false;
            for (const QChar c : word) {
                digits = digits || c.isDigit();
                letters = letters || c.isLetter();
            }
            if (letters && !digits && word.size() > 1 && !isCorrect(word))
                setFormat(start, end - start, misspelt);
        }
        start = end;
    }
}
