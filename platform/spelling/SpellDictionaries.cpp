/*
 * Finds a dictionary for a list of languages and opens a checker on it. find() searches the
 * folders of folders() and gives a path without suffix, to which open() adds both suffixes for the
 * spelling module's factory function.
 */
#include "platform/spelling/SpellDictionaries.h"

#include "platform/modules/BackendModule.h"

#include <QDir>
#include <QFileInfo>

QStringList SpellDictionaries::folders()
{
    // The order is the priority: folders named in DICPATH come before the user's own and the
    // system's.
    QStringList folders;
    const QString dicPath = qEnvironmentVariable("DICPATH");
    if (!dicPath.isEmpty())
        folders << dicPath.split(u':', Qt::SkipEmptyParts);
    folders << QDir::homePath() + QStringLiteral("/.local/share/hunspell")
            << QStringLiteral("/usr/share/hunspell") << QStringLiteral("/usr/share/myspell");
    return folders;
}

QString SpellDictionaries::find(const QStringList& languages)
{
    const QStringList searched = folders();
    // Language counts before folder: for "de_AT", "de_DE", a de_AT in the last folder wins over a
    // de_DE in the first.
    for (const QString& language : languages) {
        for (const QString& folder : searched) {
            const QString base = folder + u'/' + language;
            // Half a dictionary is passed over, and the search goes on.
            if (QFileInfo::exists(base + QStringLiteral(".aff")) &&
                QFileInfo::exists(base + QStringLiteral(".dic")))
                return base;
        }
    }
    return QString();
}

std::unique_ptr<SpellChecker> SpellDictionaries::open(const QString& base, QString* problem)
{
    using Make = SpellChecker*(const QString& affixFile, const QString& dictionaryFile);
    const QString module = QStringLiteral("spelling");
    if (Make* make = BackendModule::function<Make>(module, "tessarine_make_spell_checker"))
        return std::unique_ptr<SpellChecker>(
            make(base + QStringLiteral(".aff"), base + QStringLiteral(".dic")));
    if (problem)
        *problem = BackendModule::problem(module, "tessarine_make_spell_checker");
    return nullptr;
}
