/*
 * Checks the autostart entry that makes the program start at login, using real files below the
 * test session's folders. Tests put an executable in place, let AutostartLoginItem write or remove
 * its entry, or write other entries by hand, and then ask launchState() what the folder amounts
 * to: None, Show or Hide. Written entries are also read by desktop-file-validate and GIO, so that
 * the escaping is judged by other parsers than the program's own. The last test covers
 * DesktopEntry's escaping and splitting without any files.
 */
#include "platform/desktop/AutostartLoginItem.h"
#include "platform/desktop/DesktopEntry.h"

#include "TestSession.h"
#include "Tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Creates missing folders too, and returns the path so that the call can stand in an initializer.
// The execute permission matters because GIO gives no entry for a program it cannot find as an
// executable; the script itself is not run by these tests.
QString makeExecutable(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void writeEntry(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
}

QString readEntry(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// desktop-file-validate's verdict: empty when the entry is valid.
QString validationErrors(const QString& path)
{
    const ToolResult result = runTool(QStringLiteral("desktop-file-validate"), {path});
    if (!result.finished)
        return QStringLiteral("desktop-file-validate did not finish");
    // Only lines marked as errors count; warnings and hints leave the verdict valid. After a
    // non-zero exit without such a line the whole output is returned, so that its text is not
    // lost.
    QString errors;
    for (const QString& line : QString::fromUtf8(result.out + result.err).split('\n'))
        if (line.contains(QLatin1String("error:")))
            errors += line + '\n';
    if (result.exitCode != 0 && errors.isEmpty())
        errors = QString::fromUtf8(result.out + result.err);
    return errors;
}

// What GIO (the launcher desktops use) makes of the entry's program.
QString gioExecutable(const QString& path)
{
    // The path goes in as an argument, not into the Python text, so quotes or backslashes in it
    // need no escaping. An entry GIO rejects gives an empty string, and end='' keeps a newline out
    // of the comparison.
    const ToolResult result =
        runTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, gi; gi.require_version('Gio', '2.0');"
                                "from gi.repository import Gio;"
                                "info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1]);"
                                "print(info.get_commandline() if info else '', end='')"),
                 path});
    return QString::fromUtf8(result.out);
}

class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir =
            TestSession::instance().root() + QStringLiteral("/autostart-") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run would count as entries. The folder is not made again here,
        // so a test starts without one.
        QDir(m_dir).removeRecursively();
    }
    QString m_dir;
};

TEST_F(LoginItemTest, EnableShowsDisableRemoves)
{
    const QString program =
        makeExecutable(TestSession::instance().root() + QStringLiteral("/bin-a/Tessarine"));
    AutostartLoginItem item(program, m_dir);
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);
    EXPECT_FALSE(item.launchAtLogin());

    // The argument says whether to start hidden: false gives Show, true gives Hide.
    item.enable(false);
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);
    EXPECT_TRUE(item.launchAtLogin());
    const QString text = readEntry(item.entryPath());
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=") + program + '\n')) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("Hidden=true")));
    EXPECT_EQ(validationErrors(item.entryPath()).toStdString(), "");
    EXPECT_EQ(gioExecutable(item.entryPath()).toStdString(), program.toStdString());

    item.enable(true);
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Hide);
    // In a desktop entry Hidden=true means that the entry is to be treated as deleted, so starting
    // hidden must be stored under another key. The multiline anchor matches Hidden only at the
    // start of a line, not within a longer key.
    EXPECT_FALSE(
        readEntry(item.entryPath())
            .contains(QRegularExpression("^Hidden=", QRegularExpression::MultilineOption)));
    EXPECT_EQ(validationErrors(item.entryPath()).toStdString(), "");

    item.disable();
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    // Disabling what is not enabled changes nothing.
    item.disable();
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);

    item.setLaunchState(LoginItem::LaunchState::Hide);
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Hide);
    // Turning launch at login on over Hide gives Show: the hidden choice is not kept.
    item.setLaunchAtLogin(true);
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);
    item.setLaunchAtLogin(false);
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);
}

TEST_F(LoginItemTest, ProgramPathsWithReservedCharacters)
{
    for (const QString& name :
         {QStringLiteral("with space/Tessarine"), QStringLiteral("quote\"s and $HOME/Tessarine"),
          QStringLiteral("100% back\\slash/Tess`arine"), QStringLiteral("it's;(here)/Tessarine"),
          QStringLiteral("ünïcödé/Tessarine")}) {
        SCOPED_TRACE(name.toStdString());
        const QString program = makeExecutable(TestSession::instance().root() + '/' + name);
        AutostartLoginItem item(program, m_dir);
        item.enable(false);
        EXPECT_EQ(validationErrors(item.entryPath()).toStdString(), "");
        EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);
        const std::optional<QHash<QString, QString>> keys = DesktopEntry::read(item.entryPath());
        ASSERT_TRUE(keys.has_value());
        // Quoting and escaping must cancel out: the path comes back as one argument, not split at
        // spaces and with no character lost.
        EXPECT_EQ(DesktopEntry::splitExec(keys->value("Exec")), QStringList{program});
        // GIO quotes its command line again, in its own way; it must name
        // the same program. (GIO does not turn "%%" back into "%": it finds
        // no such program and reads no entry.)
        if (!program.contains(QLatin1Char('%'))) {
            // The shell takes GIO's quoting off and prints the arguments without a separator. A
            // path split at its space would come out ending in "withspace/Tessarine" and differ.
            const ToolResult shell =
                runTool(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"),
                         QStringLiteral("for a in ") + gioExecutable(item.entryPath()) +
                             QStringLiteral("; do printf '%s' \"$a\"; done")});
            EXPECT_EQ(shell.out.toStdString(), program.toStdString());
        }
        item.disable();
    }
}

TEST_F(LoginItemTest, OnlyEntriesThatStartThisProgramCount)
{
    const QString program =
        makeExecutable(TestSession::instance().root() + QStringLiteral("/bin-b/Tessarine"));
    const QString copy =
        makeExecutable(TestSession::instance().root() + QStringLiteral("/bin-copy/Tessarine"));
    AutostartLoginItem item(program, m_dir);

    // A copy elsewhere is not us.
    writeEntry(m_dir + "/other.desktop",
               "[Desktop Entry]\nType=Application\nName=Copy\nExec=" + copy.toUtf8() + "\n");
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);
    // Entries the session skips are not us either.
    writeEntry(m_dir + "/deleted.desktop", "[Desktop Entry]\nType=Application\nName=T\nExec=" +
                                               program.toUtf8() + "\nHidden=true\n");
    writeEntry(m_dir + "/off.desktop",
               "[Desktop Entry]\nType=Application\nName=T\nExec=" + program.toUtf8() +
                   "\nX-GNOME-Autostart-enabled=false\n");
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);

    // One the user made himself, with arguments and without our hidden key.
    writeEntry(m_dir + "/mine.desktop",
               "[Desktop Entry]\nType=Application\nName=T\nExec=\"" + program.toUtf8() + "\" %U\n");
    // Quotes are taken off and %U is dropped before the program is compared; an entry without the
    // hidden key counts as Show.
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);

    // Two entries: disable removes the first (ours first), the second remains.
    item.enable(true);
    // Now two entries match, mine.desktop with Show and ours with Hide; ours decides.
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Hide);
    item.disable();
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);
    // With ours gone, a second disable() removes the user's own entry too, while the copy's and
    // the skipped entries stay.
    item.disable();
    EXPECT_FALSE(QFile::exists(m_dir + "/mine.desktop"));
    EXPECT_TRUE(QFile::exists(m_dir + "/other.desktop"));
    EXPECT_TRUE(QFile::exists(m_dir + "/deleted.desktop"));
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);
}

TEST_F(LoginItemTest, BareNamesAreFoundOnPath)
{
    const QString binDir = TestSession::instance().root() + QStringLiteral("/bin-path");
    const QString program = makeExecutable(binDir + QStringLiteral("/tessarine-on-path"));
    const QByteArray savedPath = qgetenv("PATH");
    // Put in front, so that the bare name in the entry below resolves to this program.
    qputenv("PATH", binDir.toUtf8() + ':' + savedPath);
    AutostartLoginItem item(program, m_dir);
    writeEntry(m_dir + "/bare.desktop",
               "[Desktop Entry]\nType=Application\nName=T\nExec=tessarine-on-path\n");
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);
    // Reached even when the check above fails, since EXPECT does not leave the test; an ASSERT
    // there would leave the changed PATH to later tests.
    qputenv("PATH", savedPath);
}

TEST_F(LoginItemTest, DefaultsToThisProgramInTheUsersAutostartFolder)
{
    AutostartLoginItem item;
    EXPECT_EQ(item.autostartDirectory(),
              TestSession::instance().configHome() + QStringLiteral("/autostart"));
    EXPECT_EQ(item.executable(), QCoreApplication::applicationFilePath());
    item.enable(false);
    EXPECT_TRUE(QFile::exists(TestSession::instance().configHome() +
                              QStringLiteral("/autostart/com.corvalstone.Tessarine.desktop")));
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::Show);
    // This entry lies in the session's shared configuration folder and would otherwise stay there
    // for later tests.
    item.disable();
    EXPECT_EQ(item.launchState(), LoginItem::LaunchState::None);
}

TEST(DesktopEntry, ValueEscapesRoundTrip)
{
    // The leading space is a case of its own because parsers drop blanks after the equals sign, so
    // it has to be written as an escape.
    for (const QString& value : {QStringLiteral("plain"), QStringLiteral(" leading space"),
                                 QStringLiteral("back\\slash"), QStringLiteral("tab\tnew\nline")})
        EXPECT_EQ(DesktopEntry::unescapeValue(DesktopEntry::escapeValue(value)), value);
    EXPECT_EQ(DesktopEntry::splitExec(QStringLiteral("\"unterminated")), std::nullopt);
    // %f stands for a file that is not given here and vanishes without leaving an empty argument;
    // 50%% becomes 50%, and the quoted "a b" stays one argument.
    EXPECT_EQ(DesktopEntry::splitExec(QStringLiteral("prog %f --opt 50%% \"a b\"")),
              (QStringList{"prog", "--opt", "50%", "a b"}));
}

} // namespace
