/*
 * Checks the files that an install writes for file managers and "Open With" menus, using a
 * temporary directory in place of the user's data directory. The fixture builds the installer on
 * the template directory and the temporary path, and each test calls install() with the two helper
 * paths and then examines the returned list and the files on disk. The first test covers a fresh
 * install. The second prepares an edited, a linked and an outdated copy, and checks which of them
 * a repeated install replaces.
 */
#include "platform/desktop/ShareHelperEntries.h"

#include "Tools.h"
#include "platform/desktop/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kOpenWithShare =
    QStringLiteral("applications/com.corvalstone.TessarineShare.desktop");
const QString kOpenWithAction =
    QStringLiteral("applications/com.corvalstone.TessarineAction.desktop");
const QString kNemoAction =
    QStringLiteral("nemo/actions/com.corvalstone.TessarineAction.nemo_action");
const QString kServiceMenu =
    QStringLiteral("kio/servicemenus/com.corvalstone.TessarineShare.desktop");
const QString kNautilusScript = QStringLiteral("nautilus/scripts/Share with Tessarine");
const QString kFileManagerAction =
    QStringLiteral("file-manager/actions/com.corvalstone.TessarineAction.desktop");

// The declaration order of the members matters: data comes first because both entries and helpers
// are initialised from its path. The directory and its contents go away with the fixture, so each
// test starts with nothing installed.
class ShareHelperEntriesTest : public ::testing::Test {
protected:
    // The space in "bin dir" is deliberate: an entry that names a helper without quoting it would
    // split the path in two, and the Exec checks would fail.
    ShareHelperEntriesTest()
        : entries(QStringLiteral(TESSARINE_HELPER_TEMPLATES), data.path()),
          helpers{data.filePath(QStringLiteral("bin dir/tessarine-share")),
                  data.filePath(QStringLiteral("bin dir/tessarine-action"))}
    {}

    QString path(const QString& relative) const { return data.filePath(relative); }
    QByteArray read(const QString& relative) const
    {
        QFile file(path(relative));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Creates the parent directories first, because opening a file for writing does not make them,
    // and replaces whatever the file held before.
    void write(const QString& relative, const QByteArray& text) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }

    QTemporaryDir data;
    ShareHelperEntries entries;
    ShareHelperEntries::Helpers helpers;
};

TEST_F(ShareHelperEntriesTest, EveryEntryIsMadeNamingItsHelperAndTheOpenWithEntriesAreValid)
{
    const QStringList written = entries.install(helpers);
    EXPECT_EQ(written.size(), 10) << written.join(QLatin1Char('\n')).toStdString();

    // "Open With": valid desktop entries whose Exec starts the helper with
    // the chosen files.
    for (const QString& relative : {kOpenWithShare, kOpenWithAction}) {
        const ToolResult check = runTool(QStringLiteral("desktop-file-validate"), {path(relative)});
        EXPECT_EQ(check.exitCode, 0) << check.out.constData() << check.err.constData();
        // Silence is required besides exit code 0, so a remark that the validator prints without
        // failing also counts as a failure here.
        EXPECT_TRUE(check.out.trimmed().isEmpty()) << check.out.constData();
        const auto keys = DesktopEntry::read(path(relative));
        ASSERT_TRUE(keys.has_value());
        const auto exec = DesktopEntry::splitExec(keys->value(QStringLiteral("Exec")));
        ASSERT_TRUE(exec.has_value());
        // The first word after splitting must be the whole helper path, space included, which
        // shows that the quoting survives a round trip.
        EXPECT_EQ(exec->value(0), relative == kOpenWithShare ? helpers.share : helpers.action);
        EXPECT_TRUE(keys->value(QStringLiteral("Exec")).endsWith(QStringLiteral(" %F")));
    }
    EXPECT_TRUE(read(kOpenWithAction).contains("MimeType=inode/directory;"));
    EXPECT_TRUE(
        read(kNemoAction).contains(QByteArray("Exec=\"" + helpers.action.toUtf8() + "\" %U")));
    // This one is a shell script, hence single quotes around the path, and "$@" in double quotes
    // so that a chosen file with spaces stays one argument.
    EXPECT_TRUE(
        read(kNautilusScript).contains(QByteArray("exec '" + helpers.share.toUtf8() + "' \"$@\"")));

    // Dolphin and Nautilus run only executable ones; the others need not be.
    for (const QString& relative : {kServiceMenu, kNautilusScript})
        EXPECT_TRUE(QFileInfo(path(relative)).isExecutable()) << relative.toStdString();
    EXPECT_FALSE(QFileInfo(path(kOpenWithShare)).isExecutable());
    for (const QString& file : written)
        EXPECT_TRUE(read(QDir(data.path()).relativeFilePath(file))
                        .contains(ShareHelperEntries::kWrittenBy));
}

TEST_F(ShareHelperEntriesTest, OnlyItsOwnCopiesAreRewrittenAndOnlyWhenTheyDiffer)
{
    entries.install(helpers);
    // The user's own file of that name, and one that is only a link.
    write(kNemoAction, "[Nemo Action]\nName=Mine\nExec=my-tool %F\n");
    // The installed copy has to go first, since QFile::link does not replace an existing file.
    QFile::remove(path(kFileManagerAction));
    ASSERT_TRUE(QFile::link(path(kOpenWithShare), path(kFileManagerAction)));
    // A copy made for a program that has moved since.
    const ShareHelperEntries::Helpers moved{QStringLiteral("/opt/old/tessarine-share"),
                                            QStringLiteral("/opt/old/tessarine-action")};
    // A second installer on the same directory makes the outdated copies; the user's file and the
    // link are left alone by this run too.
    ShareHelperEntries(QStringLiteral(TESSARINE_HELPER_TEMPLATES), data.path()).install(moved);
    ASSERT_TRUE(read(kOpenWithShare).contains("/opt/old/tessarine-share"));

    const QStringList written = entries.install(helpers);
    // Ten entries less the user's Nemo action and the link leaves eight.
    EXPECT_EQ(written.size(), 8);
    EXPECT_TRUE(written.contains(path(kOpenWithShare)));
    EXPECT_TRUE(read(kOpenWithShare).contains(helpers.share.toUtf8()));
    EXPECT_FALSE(read(kOpenWithShare).contains("/opt/old"));
    EXPECT_FALSE(written.contains(path(kNemoAction)));
    EXPECT_EQ(read(kNemoAction), "[Nemo Action]\nName=Mine\nExec=my-tool %F\n");
    EXPECT_FALSE(written.contains(path(kFileManagerAction)));
    EXPECT_TRUE(QFileInfo(path(kFileManagerAction)).isSymLink());

    // Up to date: nothing to write.
    EXPECT_TRUE(entries.install(helpers).isEmpty());
}

} // namespace
