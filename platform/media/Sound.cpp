/*
 * Holds the fixed list of sound titles and derives from it which names can be played and where
 * their files are.
 */
#include "platform/media/Sound.h"

QStringList Sound::titles()
{
    return {QStringLiteral("None"),   QStringLiteral("Basso"),     QStringLiteral("Blow"),
            QStringLiteral("Bottle"), QStringLiteral("Frog"),      QStringLiteral("Funk"),
            QStringLiteral("Glass"),  QStringLiteral("Hero"),      QStringLiteral("Morse"),
            QStringLiteral("Ping"),   QStringLiteral("Pop"),       QStringLiteral("Purr"),
            QStringLiteral("Sosumi"), QStringLiteral("Submarine"), QStringLiteral("Tink")};
}

bool Sound::exists(const QString& name)
{
    // The comparison is case-sensitive: "morse" is no sound. For such names, as for "None",
    // resourcePath() gives an empty string.
    return name != QLatin1String("None") && titles().contains(name);
}

QString Sound::resourcePath(const QString& name)
{
    return exists(name) ? QStringLiteral(":/sounds/") + name + QStringLiteral(".wav") : QString();
}
