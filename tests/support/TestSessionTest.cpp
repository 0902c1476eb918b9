// What a test sees of the machine it runs on: the same whatever the
// developer installed or chose there (applications, fonts, language).

#include "TestSession.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(TestSessionTest, TheSessionSeesNoApplicationOfTheMachine)
{
    const QStringList folders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("applications"), QStandardPaths::LocateDirectory);
    for (const QString& folder : folders)
        EXPECT_TRUE(folder.startsWith(TestSession::instance().root() + QLatin1Char('/')))
            << folder.toStdString();
    // What the window manager and the toolkits draw with is still there.
    EXPECT_FALSE(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                        QStringLiteral("mime/packages/freedesktop.org.xml"))
                     .isEmpty());
    EXPECT_FALSE(QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                        QStringLiteral("themes"), QStandardPaths::LocateDirectory)
                     .isEmpty());
}

TEST(TestSessionTest, TextIsDrawnWithTheProjectsFontsOnly)
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // The generic families fontconfig names for them.
        if (family != QLatin1String("Sans Serif") && family != QLatin1String("Serif") &&
            family != QLatin1String("Monospace"))
            families << family;
    }
    families.sort();
    EXPECT_EQ(families.join(QLatin1String(", ")).toStdString(),
              "DejaVu Sans, DejaVu Sans Mono, DejaVu Serif, Noto Color Emoji");
}

TEST(TestSessionTest, NumbersAndDatesFollowOneLocaleWhateverTheDevelopersLanguage)
{
    EXPECT_EQ(qgetenv("LC_ALL"), "C.UTF-8");
    EXPECT_FALSE(qEnvironmentVariableIsSet("LANGUAGE"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
}
