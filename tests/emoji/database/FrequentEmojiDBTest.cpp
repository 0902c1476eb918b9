/*
 * Checks the stored list of picked emoji: newest first, one entry per emoji, cut to a capacity
 * read from the settings, and read as empty when the stored value is damaged. The tests change the
 * list through add() or save() and read it back through load(), while the settings object shared
 * with the store lets them change the capacity or plant a broken value behind its back. Each test
 * has its own settings file, which two of them open a second time to see what reached the disk.
 */
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/model/EmojiItem.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include "ConsoleCapture.h"
#include "PythonArchive.h"
#include "TextCase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FrequentEmojiDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(settingsPath());
        store = std::make_unique<FrequentEmojiDB>(*settings);
    }
    // Shared with the tests that open the same file again, through a second Settings or as raw
    // bytes.
    QString settingsPath() const { return folder.filePath(QStringLiteral("s.plist")); }

    // Goes through load() on each call, so it shows the list as cut to the capacity of that
    // moment.
    QStringList stored() const
    {
        QStringList strings;
        for (const EmojiItem& item : store->load())
            strings.append(item.string);
        return strings;
    }
    // Saves the list in one go, without add(), so "0" is the front and counts as the newest, and
    // the highest number is the first to drop out.
    void storeNumbered(int count)
    {
        QList<EmojiItem> items;
        for (int i = 0; i < count; ++i)
            items.append({QString::number(i), QStringLiteral("name %1").arg(i), QString()});
        store->save(items);
    }

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<FrequentEmojiDB> store;
};

} // namespace

TEST_F(FrequentEmojiDBTest, PicksGoToTheFrontOnceEachNewestFirst)
{
    EXPECT_TRUE(store->load().isEmpty());
    store->add(q("\xF0\x9F\x91\x8D"), q("thumbs up"));
    ASSERT_EQ(store->load().size(), 1);
    EXPECT_EQ(store->load().first(), (EmojiItem{q("\xF0\x9F\x91\x8D"), q("thumbs up"), QString()}));

    store->add(q("\xF0\x9F\x98\x80"), q("grinning face"));
    // The same emoji again under another name: moved to the
    // front with the new name, the length unchanged.
    store->add(q("\xF0\x9F\x91\x8D"), q("thumbs up again"));
    EXPECT_EQ(stored(), (QStringList{q("\xF0\x9F\x91\x8D"), q("\xF0\x9F\x98\x80")}));
    EXPECT_EQ(store->load().first().metadata, q("thumbs up again"));
    store->add(q("e\xCC\x81"), q("e acute"));
    store->add(q("\xC3\xA9"), q("e acute composed"));
    // Both spellings of "é" are canonically equal, so the second replaces the first: two emoji and
    // one "é" make three, not four.
    EXPECT_EQ(store->load().size(), 3);

    // The list outlives the program.
    settings.reset();
    // The first Settings object is gone, so the list can only come from the file. The fixture's
    // store worked on that object and must not be used from here on.
    Settings reopened(settingsPath());
    FrequentEmojiDB again(reopened);
    ASSERT_EQ(again.load().size(), 3);
    EXPECT_EQ(again.load().first().metadata, q("e acute composed"));
}

TEST_F(FrequentEmojiDBTest, TheListKeepsAtMostTheCapacity)
{
    EXPECT_EQ(store->capacity(), 35);
    // One below the capacity: the next pick fills the list to 35 without loss, and only the one
    // after it pushes an entry out.
    storeNumbered(34);
    store->add(q("new"), q("new"));
    EXPECT_EQ(store->load().size(), 35);
    store->add(q("newer"), q("newer"));
    const QStringList full = stored();
    EXPECT_EQ(full.size(), 35);
    EXPECT_EQ(full.first(), q("newer"));
    EXPECT_EQ(full.at(1), q("new"));
    // "newer", "new" and "0" to "32" make 2 + 33 = 35.
    EXPECT_EQ(full.last(), q("32")); // "33" dropped out

    // A capacity lowered outside the program: read as the newest entries,
    // stored in that length by the next pick.
    settings->setInteger(DefaultsKey::CollectionSize, 3);
    EXPECT_EQ(stored(), (QStringList{q("newer"), q("new"), q("0")}));
    store->add(q("x"), q("x"));
    settings->setInteger(DefaultsKey::CollectionSize, 35);
    // Raising the capacity again does not bring "0" back: the pick made at capacity 3 stored just
    // three entries.
    EXPECT_EQ(stored(), (QStringList{q("x"), q("newer"), q("new")}));
}

TEST_F(FrequentEmojiDBTest, CapacityBelowOneIsOneAndOneThatIsNoNumberIs35)
{
    // Fractions are cut, then raised to at least one: 2.7 gives 2, while 0.5 gives 0 and so 1.
    // Text that looks like a number, a bool, bytes and a list do not count as numbers and give 35.
    const struct {
        QVariant value;
        int capacity;
    } cases[] = {
        {QVariant(), 35}, // the registered fallback
        {qint64(0), 1},
        {qint64(-5), 1},
        {qint64(7), 7},
        {2.7, 2},
        {0.5, 1},
        {QStringLiteral("12"), 35},
        {QStringLiteral("lots"), 35},
        {true, 35},
        {QByteArray("\x01"), 35},
        {QVariantList{1}, 35},
    };
    for (const auto& c : cases) {
        settings->setObject(DefaultsKey::CollectionSize, c.value);
        EXPECT_EQ(store->capacity(), c.capacity) << c.value.toString().toStdString();
    }
    // Zero counts as one, so the second pick pushes out the first instead of the list staying
    // empty.
    settings->setInteger(DefaultsKey::CollectionSize, 0);
    store->add(q("a"), q("a"));
    store->add(q("b"), q("b"));
    EXPECT_EQ(stored(), QStringList{q("b")});
    // The fallback is registered, never written to the settings file.
    settings->removeObject(DefaultsKey::CollectionSize);
    // Brings the file up to date, since the check below reads its bytes and not the settings
    // object.
    ASSERT_TRUE(settings->synchronize());
    QFile file(settingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("CollectionSize"));
}

TEST_F(FrequentEmojiDBTest, DamagedListsReadAsEmptyWithOneLineAndTheNextPickReplacesThem)
{
    QByteArray noise(4096, '\0');
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    QRandomGenerator random(27);
    for (char& byte : noise)
        byte = char(random.bounded(256));
    // U(n) points to an object by position: 1 is the array, 2 the item, 3 the text 'x', 4 and 5
    // the classes. One item is referenced 100,000 times, so a small archive stands for a huge
    // list.
    const QByteArray items100k = keyedArchiveFromPython(
        QStringLiteral("o+=[{'NS.objects':[U(2)]*100000,'$class':U(5)},"
                       "{'string':U(3),'metadata':U(3),'category':U(3),'$class':U(4)},'x',"
                       "cls('EmojiItem'),cls('NSArray')]"));
    // Several cases are a step away from a readable list: "another class" differs in the item's
    // class name, "an item missing a key" lacks only the category.
    const struct {
        const char* what;
        QVariant value;
    } cases[] = {
        {"random bytes", noise},
        {"not data", QStringLiteral("FREQUENTLY USED")},
        {"another class", keyedArchiveFromPython(QStringLiteral(
                              "o+=[{'NS.objects':[U(2)],'$class':U(5)},{'string':U(3),"
                              "'metadata':U(3),'category':U(3),'$class':U(4)},'x',"
                              "cls('KeyCombo'),cls('NSArray')]"))},
        {"an item missing a key", keyedArchiveFromPython(QStringLiteral(
                                      "o+=[{'NS.objects':[U(2)],'$class':U(5)},{'string':U(3),"
                                      "'metadata':U(3),'$class':U(4)},'x',cls('EmojiItem'),"
                                      "cls('NSArray')]"))},
        {"100,000 items", items100k},
        {"deep nesting", keyedArchiveFromPython(QStringLiteral(
                             "x=[]\ny=x\nfor i in range(200):\n  y.append([]); y=y[0]\n"
                             "o+=[{'NS.objects':[],'$class':U(2),'deep':x},"
                             "cls('NSArray')]"))},
        {"a dictionary root",
         keyedArchiveFromPython(QStringLiteral(
             "o+=[{'NS.keys':[],'NS.objects':[],'$class':U(2)},cls('NSDictionary')]"))},
    };
    for (const auto& c : cases) {
        // An archive that came out empty would not test the damage its case is named for.
        ASSERT_FALSE(c.value.toByteArray().isEmpty()) << c.what;
        settings->setObject(DefaultsKey::FrequentlyUsedEmoji, c.value);
        // New in each round, so the lines counted belong to this value alone. Two loads must give
        // one line together, yet the next damaged value is reported again by the same store.
        ConsoleCapture console;
        EXPECT_TRUE(store->load().isEmpty()) << c.what;
        EXPECT_TRUE(store->load().isEmpty()) << c.what;
        ASSERT_EQ(console.lines().size(), 1) << c.what;
        EXPECT_TRUE(console.lines().first().contains(q("frequently used emoji"))) << c.what;
        // Left in place until a pick stores a list of one.
        EXPECT_EQ(settings->object(DefaultsKey::FrequentlyUsedEmoji), c.value) << c.what;
        // The pick starts from the empty list that load() gave, so nothing of the damaged value
        // survives it.
        store->add(q("a"), q("a"));
        EXPECT_EQ(stored(), QStringList{q("a")}) << c.what;
    }
}
