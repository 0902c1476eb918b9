#pragma once

#include "platform/spelling/SpellChecker.h"

struct Hunhandle;

// Hunspell with one dictionary (its .aff and .dic files), in the spelling
// module.
class HunspellChecker : public SpellChecker {
public:
    HunspellChecker(const QString& affixFile, const QString& dictionaryFile);
    ~HunspellChecker() override;
    HunspellChecker(const HunspellChecker&) = delete;
    HunspellChecker& operator=(const HunspellChecker&) = delete;

    bool isCorrect(const QString& word) override;

private:
    Hunhandle* m_handle;
};
