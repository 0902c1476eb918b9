/*
 * Joins a fixed prefix with whichever version parts are present; the overload without arguments
 * takes them from the application object.
 */
#include "foundation/utilities/VersionTitle.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <QCoreApplication>
#include <QVariant>

QString appVersionTitle(const QString& shortVersion, const QString& buildVersion)
{
    QString title = MiscKey::ProductTitlePrefix;
    if (!shortVersion.isNull())
        title += shortVersion;
    // Being null, not being empty, leaves a part out: an empty but non-null build would still add
    // the slash.
    if (!buildVersion.isNull())
        title += u'/' + buildVersion;
    return title;
}

QString appVersionTitle()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return MiscKey::ProductTitlePrefix;
    const QString shortVersion = QCoreApplication::applicationVersion();
    const QVariant build = app->property("buildVersion");
    // A build property of another type, such as the integer 412, is ignored.
    return appVersionTitle(shortVersion.isEmpty() ? QString() : shortVersion,
                           build.typeId() == QMetaType::QString ? build.toString() : QString());
}
