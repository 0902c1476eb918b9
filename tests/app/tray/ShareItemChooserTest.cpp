// The "Share File…" dialog opens in a folder that exists, with nothing typed
// in its name field: a missing folder (a desktop without a Documents folder)
// is neither opened nor typed in as a name.

#include "app/tray/ShareItemChooser.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ShareItemChooserTest, OpensInAFolderThatExistsWithNoNameTyped)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString present = root.filePath(QStringLiteral("present"));
    ASSERT_TRUE(QDir().mkpath(present));
    const struct {
        const char* what;
        QString asked;
        QString opened;
    } cases[] = {
        {"a folder that exists", present, present},
        {"a missing folder", root.filePath(QStringLiteral("Documents")), root.path()},
        {"a missing folder in a missing folder",
         QDir(present).filePath(QStringLiteral("gone/Documents")), present},
        {"no folder", QString(), QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShareItemChooser chooser(c.asked);
        EXPECT_EQ(QDir(chooser.directory()).canonicalPath(), QDir(c.opened).canonicalPath());
        const auto* name = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
    }
}
