#include "tests/fakes/FakeDesktopApplications.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(FakeDesktopApplications, FrontmostApplicationAndItsName)
{
    FakeDesktopApplications desktopApps;
    int changes = 0;
    QObject::connect(&desktopApps, &DesktopApplications::frontmostApplicationChanged,
                     [&] { ++changes; });
    EXPECT_FALSE(desktopApps.frontmostApplication().has_value());

    desktopApps.setFrontmostApplicationNamed(QStringLiteral("org.gnome.TextEditor"));
    ASSERT_TRUE(desktopApps.frontmostApplication().has_value());
    const ApplicationInfo app = desktopApps.frontmostApplication()->application;
    EXPECT_EQ(app.name, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(app.url, QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"));

    // Our own window in front keeps the last foreign application.
    RunningApplication self = FakeDesktopApplications::makeApplication(
        QStringLiteral("Tessarine"), QCoreApplication::applicationPid());
    desktopApps.setFrontmostApplication(self);
    EXPECT_EQ(desktopApps.frontmostApplication()->application.name, QStringLiteral("Tessarine"));
    EXPECT_EQ(desktopApps.lastForeignApplication()->application.name,
              QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(changes, 2);
}

TEST(FakeDesktopApplications, RecordsOpeningAndKnowsTheApplicationsOfAFile)
{
    FakeDesktopApplications desktopApps;
    const ApplicationInfo editor =
        FakeDesktopApplications::makeApplication(QStringLiteral("editor")).application;
    const ApplicationInfo viewer =
        FakeDesktopApplications::makeApplication(QStringLiteral("viewer")).application;
    desktopApps.setApplicationsForSuffix(QStringLiteral("txt"), {editor, viewer}, viewer);

    EXPECT_EQ(desktopApps.applicationsForFile(QStringLiteral("/tmp/a.txt")),
              (QList<ApplicationInfo>{editor, viewer}));
    EXPECT_EQ(desktopApps.defaultApplicationForFile(QStringLiteral("/tmp/a.txt")), viewer);
    EXPECT_TRUE(desktopApps.applicationsForFile(QStringLiteral("/tmp/a.png")).isEmpty());

    EXPECT_TRUE(desktopApps.openUrl(QUrl(QStringLiteral("https://example.org/x"))));
    EXPECT_TRUE(desktopApps.openFileWithApplication(QStringLiteral("/tmp/a.txt"), editor));
    desktopApps.setOpenSucceeds(false);
    EXPECT_FALSE(desktopApps.openFile(QStringLiteral("/tmp/a.txt")));
    EXPECT_EQ(desktopApps.requests(),
              (QStringList{QStringLiteral("url https://example.org/x"),
                           QStringLiteral("open-with editor.desktop /tmp/a.txt"),
                           QStringLiteral("file /tmp/a.txt")}));
}
