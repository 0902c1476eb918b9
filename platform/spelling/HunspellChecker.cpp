/*
 * Holds one Hunspell handle from construction to destruction and turns its answers into a bool.
 */
#include "platform/spelling/HunspellChecker.h"

#include <QFile>

#include <hunspell/hunspell.h>

HunspellChecker::HunspellChecker(const QString& affixFile, const QString& dictionaryFile)
    : m_handle(Hunspell_create(QFile::encodeName(affixFile).constData(),
                               QFile::encodeName(dictionaryFile).constData()))
{}

HunspellChecker::~HunspellChecker()
{
    Hunspell_destroy(m_handle);
}

bool HunspellChecker::isCorrect(const QString& word)
{
    // Hunspell answers zero for a word it doesn't know.
    return Hunspell_spell(m_handle, word.toUtf8().constData()) != 0;
}
