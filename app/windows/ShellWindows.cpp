/*
 * Prints the notice for an unavailable feature, remembering the names already reported so that
 * repeats stay silent.
 */
#include "app/windows/ShellWindows.h"

#include <QSet>
#include <QString>

#include <cstdio>

void ShellWindows::unavailable(const char* what)
{
    static QSet<QString> said;
    const QString name = QString::fromUtf8(what);
    if (said.contains(name))
        return;
    said.insert(name);
    std::fprintf(stderr, "Tessarine: %s is not available in this version.\n", what);
}
