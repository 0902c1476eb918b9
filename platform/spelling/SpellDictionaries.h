#pragma once

#include "platform/spelling/SpellChecker.h"

#include <QStringList>

#include <memory>

// The hunspell dictionaries installed ($DICPATH, ~/.local/share/hunspell,
// then the system's hunspell and myspell folders) and checkers of them. The
// checker itself is hunspell's, in the spelling module, which is loaded when
// the first checker is opened.
namespace SpellDictionaries {

// The folders looked in, in order.
QStringList folders();

// The base path (without ".aff" and ".dic") of the first dictionary found for
// the first of the languages ("de_DE") that has one; empty when none does.
QString find(const QStringList& languages);

// A checker of the dictionary at base (as find() gives it); null when the
// spelling module can't be used, with the reason in problem (a phrase to
// follow a colon).
std::unique_ptr<SpellChecker> open(const QString& base, QString* problem = nullptr);

} // namespace SpellDictionaries
