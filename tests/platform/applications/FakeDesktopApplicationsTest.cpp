#include "tests/fakes/FakeDesktopApplications.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(FakeWorkspace, FrontmostApplicationAndItsName)
{
    FakeWorkspace workspace;
    int changes = 0;
    QObject::connect(&workspace, &Workspace::frontmostApplicationChanged, [&] { ++changes; });
    EXPECT_FALSE(workspace.frontmostApplication().has_value());

    workspace.setFrontmostApplicationNamed(QStringLiteral("org.gnome.TextEditor"));
    ASSERT_TRUE(workspace.frontmostApplication().has_value());
    const ApplicationInfo app = workspace.frontmostApplication()->application;
    EXPECT_EQ(app.name, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(app.url, QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"));

    // Our own window in front keeps the last foreign application.
    RunningApplication self = FakeWorkspace::makeApplication(QStringLiteral("Tessarine"),
                                                             QCoreApplication::applicationPid());
    workspace.setFrontmostApplication(self);
    EXPECT_EQ(workspace.frontmostApplication()->application.name, QStringLiteral("Tessarine"));
    EXPECT_EQ(workspace.lastForeignApplication()->application.name,
              QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(changes, 2);
}

TEST(FakeWorkspace, RecordsOpeningAndKnowsTheApplicationsOfAFile)
{
    FakeWorkspace workspace;
    const ApplicationInfo editor =
        FakeWorkspace::makeApplication(QStringLiteral("editor")).application;
    const ApplicationInfo viewer =
        FakeWorkspace::makeApplication(QStringLiteral("viewer")).application;
    workspace.setApplicationsForSuffix(QStringLiteral("txt"), {editor, viewer}, viewer);

    EXPECT_EQ(workspace.applicationsForFile(QStringLiteral("/tmp/a.txt")),
              (QList<ApplicationInfo>{editor, viewer}));
    EXPECT_EQ(workspace.defaultApplicationForFile(QStringLiteral("/tmp/a.txt")), viewer);
    EXPECT_TRUE(workspace.applicationsForFile(QStringLiteral("/tmp/a.png")).isEmpty());

    EXPECT_TRUE(workspace.openUrl(QUrl(QStringLiteral("https://example.org/x"))));
    EXPECT_TRUE(workspace.openFileWithApplication(QStringLiteral("/tmp/a.txt"), editor));
    workspace.setOpenSucceeds(false);
    EXPECT_FALSE(workspace.openFile(QStringLiteral("/tmp/a.txt")));
    EXPECT_EQ(workspace.requests(),
              (QStringList{QStringLiteral("url https://example.org/x"),
                           QStringLiteral("open-with editor.desktop /tmp/a.txt"),
                           QStringLiteral("file /tmp/a.txt")}));
}
