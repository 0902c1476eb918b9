// The spelling module's entry point (see BackendModule).

#include "platform/spelling/HunspellChecker.h"

extern "C" __attribute__((visibility("default"))) SpellChecker*
tessarine_make_spell_checker(const QString& affixFile, const QString& dictionaryFile)
{
    return new HunspellChecker(affixFile, dictionaryFile);
}
