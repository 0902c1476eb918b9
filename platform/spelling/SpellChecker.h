#pragma once

#include <QString>

// Checks words against one dictionary. A checker is used from one thread at a
// time.
class SpellChecker {
public:
    virtual ~SpellChecker() = default;

    // Whether the dictionary knows the word (in any of the forms it derives).
    virtual bool isCorrect(const QString& word) = 0;
};
