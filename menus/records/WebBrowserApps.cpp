/*
 * Looks a name up in the cache first and asks the desktop on a miss; a name with no desktop entry
 * is kept as false and not asked about again.
 */
#include "menus/records/WebBrowserApps.h"

#include "platform/applications/DesktopApplications.h"

bool WebBrowserApps::isWebBrowser(const QString& appName)
{
    if (appName.isEmpty())
        return false;
    if (appName == QLatin1String("Safari"))
        return true;
    const auto known = m_known.constFind(appName);
    if (known != m_known.cend())
        return known.value();
    const std::optional<ApplicationInfo> application = m_desktopApps.application(appName);
    const bool browser = application && application->isWebBrowser;
    m_known.insert(appName, browser);
    return browser;
}
