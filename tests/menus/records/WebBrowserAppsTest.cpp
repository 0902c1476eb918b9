// Which applications count as web browsers for the address of a copied
// picture.

#include "menus/records/WebBrowserApps.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <gtest/gtest.h>

namespace {

// The id is the name with the desktop suffix, as in "firefox-esr.desktop", whereas the lookups
// below pass the bare name. Whether it is a browser comes from the flag and not from the name.
ApplicationInfo application(const QString& name, bool browser)
{
    ApplicationInfo info;
    info.name = name;
    info.appId = name + QStringLiteral(".desktop");
    info.isWebBrowser = browser;
    return info;
}

TEST(WebBrowserApps, AnyDesktopEntryThatIsABrowserAndTheOtherGenerationsName)
{
    FakeDesktopApplications desktopApps;
    desktopApps.setInstalledApplications(
        {application(QStringLiteral("firefox-esr"), true),
         application(QStringLiteral("org.gnome.TextEditor"), false)});
    WebBrowserApps browsers(desktopApps);
    EXPECT_TRUE(browsers.isWebBrowser(QStringLiteral("firefox-esr")));
    EXPECT_FALSE(browsers.isWebBrowser(QStringLiteral("org.gnome.TextEditor")));
    EXPECT_FALSE(browsers.isWebBrowser(QStringLiteral("unknown")));
    EXPECT_FALSE(browsers.isWebBrowser(QString()));
    // This name is not among the installed applications, so it has to be recognised without a
    // desktop entry, unlike "unknown" above.
    EXPECT_TRUE(browsers.isWebBrowser(QStringLiteral("Safari")));
}

} // namespace
