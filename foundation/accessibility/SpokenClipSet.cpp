/*
 * Builds the phrase with separate wording for none, one and more clips.
 */
#include "foundation/accessibility/SpokenClipSet.h"

QString spokenClipSet(const QString& name, qsizetype clips)
{
    // replace() works in place, so a copy is changed: "Work\nLinks" becomes "Work Links".
    const QString shown = QString(name).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (clips == 0)
        return QStringLiteral("%1, no clips").arg(shown);
    if (clips == 1)
        return QStringLiteral("%1, 1 clip").arg(shown);
    return QStringLiteral("%1, %2 clips").arg(shown).arg(clips);
}
