// What a test sees of the machine it runs on: the same whatever the
// developer installed or chose there (applications, fonts, language).

#include "TestSession.h"
#include "Tools.h"

#include <QDir>
#include <QFile>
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

// The session bus starts the services the machine installs, but none of the
// desktop's programs that a test never asks for and a program of ours would
// start through the bus where one is installed: the desktop portal and its
// back ends (which mount a file system in the session's folders), a file
// manager.
TEST(TestSessionTest, TheSessionBusStartsNoProgramOfTheDesktop)
{
    TestSession& session = TestSession::instance();
    const QString data = session.root() + QStringLiteral("/installed");
    const QString services = data + QStringLiteral("/dbus-1/services");
    QDir().mkpath(services);
    const QStringList kept{QStringLiteral("org.example.Service")};
    const QStringList left{QStringLiteral("org.freedesktop.portal.Desktop"),
                           QStringLiteral("org.freedesktop.impl.portal.desktop.gtk"),
                           QStringLiteral("org.freedesktop.FileManager1")};
    for (const QString& name : kept + left) {
        QFile file(services + QLatin1Char('/') + name + QStringLiteral(".service"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=/bin/true\n").arg(name).toUtf8());
    }
    const QByteArray dataFolders = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", data.toUtf8() + ':' + dataFolders);
    const bool started = session.ensureSessionBus();
    qputenv("XDG_DATA_DIRS", dataFolders);
    ASSERT_TRUE(started);

    const ToolResult listed = runTool(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus.ListActivatableNames")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QString names = QString::fromUtf8(listed.out);
    for (const QString& name : kept)
        EXPECT_TRUE(names.contains(QLatin1Char('"') + name + QLatin1Char('"')))
            << name.toStdString() << ": " << names.toStdString();
    for (const QString& name : left)
        EXPECT_FALSE(names.contains(QLatin1Char('"') + name + QLatin1Char('"')))
            << name.toStdString() << ": " << names.toStdString();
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
