#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing the parts of freedesktop.org desktop entries that the
// login item needs: the "[Desktop Entry]" group's keys, string escapes, and
// the quoting of the Exec key.
class DesktopEntry {
public:
    // The keys of the "[Desktop Entry]" group (values unescaped); nothing
    // when the file cannot be read or has no such group.
    static std::optional<QHash<QString, QString>> read(const QString& path);

    // A string value as the file holds it (\\, \n, \t, \r, leading \s).
    static QString escapeValue(const QString& value);
    static QString unescapeValue(const QString& value);

    // One argument of Exec (before escapeValue): quoted when it holds a
    // reserved character, "%" doubled.
    static QString quoteExecArgument(const QString& argument);
    // The arguments of an (unescaped) Exec value, with quoting and "%%"
    // undone and field codes (%f, %u, ...) dropped; nothing when the quoting
    // is broken.
    static std::optional<QStringList> splitExec(const QString& exec);
};
