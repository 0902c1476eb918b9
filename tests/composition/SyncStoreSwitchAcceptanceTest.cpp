// Switching the sync store, as a user does it: the running program syncs
// through one folder, the Sync pane's folder field names another, and from
// then on clips go to the new folder; after a restart nothing is lost, the
// new folder holds every clip and the old one keeps what it had.

#include "AccessibleWidgets.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "TestSession.h"
#include "Tools.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The texts of the clip records in the cloud file of a sync folder, sorted;
// empty while there is none.
QStringList recordTexts(const QString& folder)
{
    QStringList texts;
    for (const QByteArray& fields : syncFolderClipRecords(folder))
        for (const char* word : {"first copy", "second copy", "third copy", "after switch"})
            if (fields.contains(word))
                texts << QString::fromLatin1(word);
    texts.sort();
    return texts;
}

class SyncStoreSwitchAcceptanceTest : public ProgramTest {
protected:
    static void SetUpTestSuite() { qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"); }

    // Opens the preferences from the tray menu, on the Sync pane.
    std::unique_ptr<AccessibleWidgets> openSyncPane(TessarineProcess& app)
    {
        if (!app.openStatusMenu())
            return nullptr;
        // "Preferences..." is the last item but one of the first item's submenu.
        for (const char* key : {"Down", "Right", "Up", "Up", "Return"})
            xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        auto widgets = std::make_unique<AccessibleWidgets>(app);
        if (!waitFor([&] { return widgets->dump().contains("Tessarine Preferences - "); }, 20000))
            return nullptr;
        if (!widgets->click("page tab", "Sync"))
            return nullptr;
        return widgets;
    }

    QTemporaryDir folders;
};

TEST_F(SyncStoreSwitchAcceptanceTest, ASwitchedStoreGetsEveryClipAndNothingIsLost)
{
    const QString first = folders.filePath(QStringLiteral("first"));
    const QString second = folders.filePath(QStringLiteral("second"));
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::iCloudStatus), 1);
    settings.insert(QString(DefaultsKey::SyncLocalFolder), first);
    writeSettings(settings);

    TessarineProcess app;
    ASSERT_NO_FATAL_FAILURE(launch(app));
    const QStringList before{QStringLiteral("first copy"), QStringLiteral("second copy"),
                             QStringLiteral("third copy")};
    for (const QString& text : before)
        ASSERT_TRUE(copyAndWait(text)) << text.toStdString();
    ASSERT_TRUE(waitFor([&] { return recordTexts(first) == before; }, 20000))
        << recordTexts(first).join(u'|').toStdString();

    // The Sync pane's folder field names the second folder.
    std::unique_ptr<AccessibleWidgets> widgets = openSyncPane(app);
    ASSERT_TRUE(widgets) << "the Sync pane did not open";
    ASSERT_TRUE(widgets->click("text", "Folder (no server):"));
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", second});
    xdotool({"key", "Return"});
    xdotool({"key", "Tab"});

    // Everything goes up to it at once, and a new copy goes there too.
    QStringList all = before;
    all << QStringLiteral("after switch");
    all.sort();
    ASSERT_TRUE(waitFor([&] { return recordTexts(second).size() == 3; }, 20000))
        << recordTexts(second).join(u'|').toStdString();
    ASSERT_TRUE(copyAndWait(QStringLiteral("after switch")));
    EXPECT_TRUE(waitFor([&] { return recordTexts(second) == all; }, 20000))
        << recordTexts(second).join(u'|').toStdString();
    EXPECT_TRUE(waitFor(
        [&] { return widgets->dump().contains(QStringLiteral("Sync is running.")); }, 10000));
    EXPECT_TRUE(app.terminate());

    // After a restart (a fetch of the whole new store) nothing is lost,
    // and nothing left either folder.
    TessarineProcess again;
    ASSERT_NO_FATAL_FAILURE(launch(again));
    QStringList kept;
    const bool changed = waitFor(
        [&] {
            kept = historyTexts();
            kept.sort();
            return kept != all;
        },
        6000);
    EXPECT_FALSE(changed) << kept.join(u'|').toStdString();
    EXPECT_EQ(recordTexts(second), all);
    EXPECT_EQ(recordTexts(first), before);
    EXPECT_TRUE(again.terminate());
    kept = historyTexts();
    kept.sort();
    EXPECT_EQ(kept, all);
}

} // namespace
