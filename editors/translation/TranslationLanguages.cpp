/*
 * Holds the table of offered languages and the list work on their names: finding a code,
 * filtering, and ordering favourites. The list functions return new lists and save nothing, so the
 * caller has to keep the result.
 */
#include "editors/translation/TranslationLanguages.h"

const QList<TranslationLanguage>& translationLanguages()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<TranslationLanguage> languages{
        {"Amharic", "am"},
        {"Arabic", "ar"},
        {"Basque", "eu"},
        {"Bengali", "bn"},
        {"Bulgarian", "bg"},
        {"Catalan", "ca"},
        {"Cherokee", "chr"},
        {"Chinese (PRC)", "zh-CN"},
        {"Chinese (Taiwan)", "zh-TW"},
        {"Croatian", "hr"},
        {"Czech", "cs"},
        {"Danish", "da"},
        {"Dutch", "nl"},
        {"English (UK)", "en-GB"},
        {"English (US)", "en"},
        {"Estonian", "et"},
        {"Filipino", "fil"},
        {"Finnish", "fi"},
        {"French", "fr"},
        {"German", "de"},
        {"Greek", "el"},
        {"Gujarati", "gu"},
        {"Hebrew", "iw"},
        {"Hindi", "hi"},
        {"Hungarian", "hu"},
        {"Icelandic", "is"},
        {"Indonesian", "id"},
        {"Italian", "it"},
        {"Japanese", "ja"},
        {"Kannada", "kn"},
        {"Korean", "ko"},
        {"Latvian", "lv"},
        {"Lithuanian", "lt"},
        {"Malay", "ms"},
        {"Malayalam", "ml"},
        {"Marathi", "mr"},
        {"Norwegian", "no"},
        {"Polish", "pl"},
        {"Portuguese (Brazil)", "pt-BR"},
        {"Portuguese (Portugal)", "pt-PT"},
        {"Romanian", "ro"},
        {"Russian", "ru"},
        {"Serbian", "sr"},
        {"Slovak", "sk"},
        {"Slovenian", "sl"},
        {"Spanish", "es"},
        {"Swahili", "sw"},
        {"Swedish", "sv"},
        {"Tamil", "ta"},
        {"Telugu", "te"},
        {"Thai", "th"},
        {"Turkish", "tr"},
        {"Ukrainian", "uk"},
        {"Urdu", "ur"},
        {"Vietnamese", "vi"},
        {"Welsh", "cy"},
    };
    return languages;
}

QStringList translationLanguageNames()
{
    QStringList names;
    for (const TranslationLanguage& language : translationLanguages())
        names << QString::fromLatin1(language.name);
    return names;
}

std::optional<QString> translationLanguageCode(const QString& name)
{
    // The name has to match exactly: "French" gives "fr", "french" gives nothing.
    for (const TranslationLanguage& language : translationLanguages())
        if (name == QLatin1String(language.name))
            return QString::fromLatin1(language.code);
    return std::nullopt;
}

QStringList languagesWithFavoritesFirst(const QStringList& favorites, QStringList names)
{
    // Keeps a favourite from appearing twice: {"German"} with {"Czech", "German"} gives {"German",
    // "Czech"}. A favourite missing from `names` removes nothing and still leads the list.
    for (const QString& favorite : favorites)
        names.removeOne(favorite);
    return favorites + names;
}

QStringList filterLanguages(const QStringList& names, const QString& typed)
{
    if (typed.isEmpty())
        return names;
    QStringList matches;
    const QString wanted = typed.toLower();
    // Matches anywhere in the name, so "man" finds both "German" and "Romanian".
    for (const QString& name : names)
        if (name.toLower().contains(wanted))
            matches << name;
    return matches;
}

QStringList addFavoriteLanguage(QStringList favorites, const QString& name)
{
    // Removed before the size check, so choosing a present name again pushes no other out: C
    // chosen in {A, B, C, D, E} gives {C, A, B, D, E}, while F gives {F, A, B, C, D}. The loop
    // also shortens a list that came in with more than five.
    favorites.removeOne(name);
    while (favorites.size() >= kMaxFavoriteLanguages)
        favorites.removeLast();
    favorites.prepend(name);
    return favorites;
}
