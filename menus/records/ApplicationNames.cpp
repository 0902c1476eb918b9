/*
 * Looks up an application's display name and remembers the answer under the stored name.
 */
#include "menus/records/ApplicationNames.h"

#include "platform/applications/DesktopApplications.h"

QString ApplicationNames::displayName(const QString& storedName)
{
    if (storedName.isEmpty())
        return storedName;
    const auto known = m_known.constFind(storedName);
    if (known != m_known.cend())
        return known.value();
    QString name = storedName;
    if (const std::optional<ApplicationInfo> application = m_desktopApps.application(storedName);
        application && !application->displayName.isEmpty())
        name = application->displayName;
    // Names without a desktop entry are kept as well, so a failed lookup is not repeated.
    m_known.insert(storedName, name);
    return name;
}
