#include "browser/model/BrowserModel.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include "StoreTestFixture.h"

namespace {

class BrowserModelTest : public StoreTestFixture {
protected:
    QStringList titlesOf(const BrowserClipSet& set)
    {
        QStringList titles;
        for (const BrowserClip& clip : set.clipList)
            titles << clip.clipTitle;
        return titles;
    }

    void addTexts(const QString& set, int count)
    {
        for (int i = 0; i < count; ++i)
            store->addNewClip(set, textDictionary(QStringLiteral("%1 %2").arg(set).arg(i)),
                              QStringLiteral("%1 %2").arg(set).arg(i));
    }
};

TEST_F(BrowserModelTest, HistoryAndFavoritesComeFirstThenTheOthersOldestFirst)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("B")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("history")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("A")));
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    EXPECT_EQ(model.clipSetStrArr, (QStringList{"History", "Favorites", "B", "history", "A"}));
    ASSERT_EQ(model.clipSetList.size(), model.clipSetStrArr.size());
    for (int i = 0; i < model.clipSetList.size(); ++i)
        EXPECT_EQ(model.clipSetList.at(i).clipSetName, model.clipSetStrArr.at(i));
}

TEST_F(BrowserModelTest, TheSetLimitKeepsTheOldestSets)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("B")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("A")));
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 3);
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    EXPECT_EQ(model.clipSetStrArr, (QStringList{"History", "Favorites", "B"}));
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 0);
    model.loadClipSets();
    EXPECT_EQ(model.clipSetStrArr.size(), 4);
}

TEST_F(BrowserModelTest, TheClipLimitKeepsTheNewestClipsNumberedFromZero)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 8);
    for (const qint64 limit : {5, 0}) {
        SCOPED_TRACE(limit);
        settings->setInteger(QString(DefaultsKey::ClipsLimit), limit);
        BrowserModel model(store.get(), *settings);
        model.loadClipSets();
        const int at = int(model.clipSetStrArr.indexOf(QStringLiteral("W")));
        ASSERT_GE(at, 0);
        model.loadContent(at);
        const BrowserClipSet& set = model.clipSetList.at(at);
        ASSERT_EQ(set.clipList.size(), limit == 0 ? 8 : 5);
        EXPECT_EQ(set.clipList.first().clipTitle, QStringLiteral("W 7"));
        for (int i = 0; i < set.clipList.size(); ++i) {
            EXPECT_EQ(set.clipList.at(i).counter, i);
            EXPECT_EQ(set.clipList.at(i).id, QString::number(i));
            EXPECT_EQ(set.clipList.at(i).clipSetName, QStringLiteral("W"));
        }
    }
}

TEST_F(BrowserModelTest, EmptyStoreAndEmptySets)
{
    BrowserModel none(nullptr, *settings);
    none.loadClipSets();
    EXPECT_TRUE(none.clipSetList.isEmpty());
    EXPECT_TRUE(none.clipSetStrArr.isEmpty());

    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    ASSERT_EQ(model.clipSetStrArr.size(), 2);
    EXPECT_TRUE(model.clipSetList.at(1).clipList.isEmpty());
    // A reload makes new records; clear() empties both lists.
    const QUuid first = model.clipSetList.first().id;
    model.loadClipSets();
    EXPECT_NE(model.clipSetList.first().id, first);
    model.clear();
    EXPECT_TRUE(model.clipSetList.isEmpty());
    EXPECT_TRUE(model.clipSetStrArr.isEmpty());
}

TEST_F(BrowserModelTest, RecordsTakeTheStoredFieldsWithTheirDefaults)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 1);
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    const int at = int(model.clipSetStrArr.indexOf(QStringLiteral("W")));
    model.loadContent(at);
    const BrowserClip& clip = model.clipSetList.at(at).clipList.first();
    EXPECT_EQ(clip.category, QStringLiteral("Text"));
    EXPECT_TRUE(clip.trigger.isEmpty());
    EXPECT_TRUE(clip.clipDict.has_value());
    EXPECT_TRUE(clip.clipAttr.has_value());
    EXPECT_FALSE(clip.isHighlightedClip);
    EXPECT_TRUE(clip.creationDate.isValid());
}

TEST_F(BrowserModelTest, ConcealedClipsShowTheirTextWhileShowPasswordClipIsOn)
{
    ClipDictionary dictionary = textDictionary(QStringLiteral("hunter2"));
    dictionary.insert(QString(ClipboardType::Concealed), QByteArray());
    for (const bool show : {false, true}) {
        SCOPED_TRACE(show);
        BrowserClip clip;
        clip.deriveContent(dictionary, show);
        EXPECT_EQ(clip.clipTitle,
                  show ? QStringLiteral("hunter2") : QStringLiteral("** Concealed type **"));
    }
}

TEST_F(BrowserModelTest, ContentIsReadOnlyForTheSetsShown)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 2);
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    const int at = int(model.clipSetStrArr.indexOf(QStringLiteral("W")));
    EXPECT_FALSE(model.clipSetList.at(at).clipList.first().clipDict.has_value());
    model.loadContent(at);
    EXPECT_EQ(titlesOf(model.clipSetList.at(at)), (QStringList{"W 1", "W 0"}));
    // Out of range: nothing.
    model.loadContent(99);
    model.loadContent(-1);
}

} // namespace
