/*
 * Checks the title built from product name, version and build, first with both parts passed in,
 * then with the values taken from the running application.
 */
#include "foundation/utilities/VersionTitle.h"

#include <QCoreApplication>
#include <QVariant>

#include <gtest/gtest.h>

TEST(VersionTitleTest, PartsAppearOnlyWhenPresent)
{
    EXPECT_EQ(appVersionTitle(QStringLiteral("3.1"), QStringLiteral("412")),
              QStringLiteral("Tessarine 3.1/412"));
    EXPECT_EQ(appVersionTitle(QStringLiteral("3.1"), QString()), QStringLiteral("Tessarine 3.1"));
    // The slash belongs to the build, so it stays even without a version.
    EXPECT_EQ(appVersionTitle(QString(), QStringLiteral("412")), QStringLiteral("Tessarine /412"));
    EXPECT_EQ(appVersionTitle(QString(), QString()), QStringLiteral("Tessarine "));
}

TEST(VersionTitleTest, RunningProgramUsesApplicationVersionAndBuild)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.0"));
    qApp->setProperty("buildVersion", QStringLiteral("77"));
    EXPECT_EQ(appVersionTitle(), QStringLiteral("Tessarine 2.0/77"));
    // Setting an invalid QVariant removes the dynamic property altogether.
    qApp->setProperty("buildVersion", QVariant());
    EXPECT_EQ(appVersionTitle(), QStringLiteral("Tessarine 2.0"));
    QCoreApplication::setApplicationVersion(QString());
}
