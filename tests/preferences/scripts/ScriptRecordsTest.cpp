// The script folders' archive and their store under "scripts".

#include "preferences/scripts/ScriptRecords.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/plist/KeyedObjectArchive.h"
#include "preferences/scripts/ScriptStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder whose values are easily harmed on the way through an archive: names with an accented
// letter and a character outside the 16-bit range, sources with quotes and a line end, and two
// scripts whose order matters. The archive and store tests both build on it, and each call returns
// a fresh, unshared tree.
ScriptFolderPtr sampleFolder()
{
    auto folder = std::make_shared<ScriptFolder>();
    folder->name = QStringLiteral("Tools");
    folder->type = QStringLiteral("Text");
    // The last three digits are 250 milliseconds, so a date cut to whole seconds would not compare
    // equal after reading.
    folder->date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC);
    for (int index : {1, 2}) {
        auto item = std::make_shared<ScriptItem>();
        item->name = QStringLiteral("script %1 \u00e9\U0001F600").arg(index);
        item->type = QStringLiteral("Python");
        item->script = QStringLiteral("print('\"%1\"')\n").arg(index);
        // False for script 1 and true for script 2, so a flag that is lost or always set shows up
        // in one of them.
        item->showInMenu = index == 2;
        folder->children.append(item);
    }
    return folder;
}

// Builds the archived form by hand, past archiveScriptFolder, so that a test can leave out or
// mistype a key. The order of the fields matters to the callers: the name is at index 0 and the
// date is last.
ArchivedObject folderObject(QList<ArchivedObject> children)
{
    ArchivedObject folder;
    folder.className = QStringLiteral("ScriptFolder");
    folder.arrays = {{QStringLiteral("children"), children}};
    folder.fields = {{QStringLiteral("name"), QStringLiteral("F")},
                     {QStringLiteral("type"), QStringLiteral("Text")},
                     {QStringLiteral("date"), QDateTime::currentDateTimeUtc()}};
    return folder;
}

// Takes the fields just as given and adds none, so a key left out by the caller is really absent
// from the archive.
ArchivedObject itemObject(QList<std::pair<QString, QVariant>> fields)
{
    ArchivedObject item;
    item.className = QStringLiteral("ScriptItem");
    item.fields = fields;
    return item;
}

TEST(ScriptRecordsTest, AFolderComesBackWithItsScriptsInOrder)
{
    const ScriptFolderPtr folder = sampleFolder();
    const ScriptFolderPtr read = unarchiveScriptFolder(archiveScriptFolder(*folder));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, folder->name);
    EXPECT_EQ(read->type, folder->type);
    EXPECT_EQ(read->date, folder->date);
    // An assertion that ends the test, because the loop below indexes both children.
    ASSERT_EQ(read->children.size(), 2);
    for (int index : {0, 1}) {
        EXPECT_EQ(read->children[index]->name, folder->children[index]->name);
        EXPECT_EQ(read->children[index]->script, folder->children[index]->script);
        EXPECT_EQ(read->children[index]->showInMenu, folder->children[index]->showInMenu);
    }
    // An empty folder too.
    folder->children.clear();
    const ScriptFolderPtr empty = unarchiveScriptFolder(archiveScriptFolder(*folder));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->children.isEmpty());
}

TEST(ScriptRecordsTest, AMissingOrMistypedKeyRefusesTheFolderButShowInMenuIsOptional)
{
    const auto name = QStringLiteral("name"), type = QStringLiteral("type"),
               script = QStringLiteral("script");
    struct Case {
        const char* what;
        ArchivedObject folder;
        bool readable;
    };
    // Each broken folder starts out complete and loses or changes one thing, so a refusal can only
    // come from that key.
    ArchivedObject noDate = folderObject({});
    noDate.fields.removeLast();
    ArchivedObject noChildren = folderObject({});
    noChildren.arrays.clear();
    ArchivedObject numberName = folderObject({});
    // Index 0 is the name; the key stays present and only its type is wrong.
    numberName.fields[0].second = qint64(5);
    const Case cases[] = {
        {"no showInMenu",
         folderObject({itemObject({{name, name}, {type, type}, {script, script}})}), true},
        {"no script source", folderObject({itemObject({{name, name}, {type, type}})}), false},
        {"no date", noDate, false},
        {"no children", noChildren, false},
        {"a number for a name", numberName, false},
    };
    for (const Case& c : cases) {
        QString error;
        const ScriptFolderPtr read =
            unarchiveScriptFolder(KeyedObjectArchive::archive(c.folder), &error);
        EXPECT_EQ(bool(read), c.readable) << c.what << ": " << error.toStdString();
        // Of the cases only the first reads back with a child, and there the absent flag must come
        // out as false.
        if (read && !read->children.isEmpty())
            EXPECT_FALSE(read->children.first()->showInMenu);
    }
    EXPECT_FALSE(unarchiveScriptFolder(QByteArray("not an archive")));
}

TEST(ScriptStoreTest, TheTreeSurvivesARestartAndUnreadableEntriesKeepTheirBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.plist"));
    const QByteArray damaged("bplist00-damaged");
    {
        Settings settings(file);
        // One readable folder between which and the end stand damaged bytes and a plain number;
        // the store offers only the folder, but must carry the other two along.
        settings.setArray(DefaultsKey::scripts,
                          {archiveScriptFolder(*sampleFolder()), damaged, qint64(7)});
        ScriptStore store(settings);
        ASSERT_EQ(store.folders().size(), 1);
        store.folders().first()->name = QStringLiteral("Renamed");
        auto second = sampleFolder();
        store.folders().append(second);
        store.save();
        // Written out before the block ends, since the Settings below reads the same file afresh,
        // as the next start would.
        settings.synchronize();
    }
    Settings settings(file);
    const QVariantList stored = settings.arrayForKey(DefaultsKey::scripts);
    // The renamed folder stays at 0, the unreadable entries keep places 1 and 2, and the appended
    // folder comes last at 3.
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.at(1).toByteArray(), damaged);
    EXPECT_EQ(stored.at(2).toLongLong(), 7);
    ScriptStore store(settings);
    ASSERT_EQ(store.folders().size(), 2);
    EXPECT_EQ(store.folders().at(0)->name, QStringLiteral("Renamed"));
    EXPECT_EQ(store.folders().at(1)->children.size(), 2);
}

TEST(ScriptStoreTest, AResetOfTheSettingReachesAnOpenStore)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath(QStringLiteral("settings.plist")));
    settings.setArray(DefaultsKey::scripts, {archiveScriptFolder(*sampleFolder())});
    ScriptStore store(settings);
    int reloads = 0;
    QObject::connect(&store, &ScriptStore::reloaded, [&] { ++reloads; });
    // The store's own save writes the same setting but must not count as a change from outside;
    // only the setArray below does.
    store.save();
    EXPECT_EQ(reloads, 0);
    settings.setArray(DefaultsKey::scripts, {});
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(store.folders().isEmpty());
}

} // namespace
