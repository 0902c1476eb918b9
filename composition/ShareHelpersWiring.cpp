/*
 * Finds the two helper executables in the program's own folder and has their desktop entries
 * installed in the user's data folder. It gives up with a warning unless both are there.
 */
#include "composition/ShareHelpersWiring.h"

#include "platform/core/Dispatch.h"
#include "platform/desktop/ShareHelperEntries.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

void wireShareHelpers()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const ShareHelperEntries::Helpers helpers{folder + QStringLiteral("/tessarine-share"),
                                              folder + QStringLiteral("/tessarine-action")};
    // A missing file counts as not executable too, so one absent helper is enough to leave both
    // without entries.
    if (!QFileInfo(helpers.share).isExecutable() || !QFileInfo(helpers.action).isExecutable()) {
        qWarning().noquote() << QStringLiteral("The share helpers are not beside Tessarine in %1: "
                                               "no Open With entries or file-manager actions "
                                               "were made")
                                    .arg(folder);
        return;
    }
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Captured by copy, as the work may run after this function has returned.
    Dispatch::global([helpers, dataHome] {
        ShareHelperEntries(QStringLiteral(":/helpers"), dataHome).install(helpers);
    });
}
