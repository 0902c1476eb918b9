#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The languages the translation window offers: a name shown to the user and
// the translation service's code for it.
struct TranslationLanguage {
    const char* name;
    const char* code;
};

// The 56 languages in ascending order of their names.
const QList<TranslationLanguage>& translationLanguages();
// Their names, in the same order.
QStringList translationLanguageNames();
// The service's code of a language name; none for a name not in the table.
std::optional<QString> translationLanguageCode(const QString& name);

// A side's list: its favourites first (also one that is not in the table),
// then the other names in order.
QStringList languagesWithFavoritesFirst(const QStringList& favorites, QStringList names);
// The names containing the typed text in any case, in list order.
QStringList filterLanguages(const QStringList& names, const QString& typed);
// The favourites after choosing `name`: it moves to the front, and the list
// keeps at most five names (the oldest is dropped).
QStringList addFavoriteLanguage(QStringList favorites, const QString& name);

inline constexpr int kMaxFavoriteLanguages = 5;
