#include "browser/model/BrowserModel.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include "StoreTestFixture.h"

namespace {

class BrowserModelTest : public StoreTestFixture {
protected:
    QStringList titlesOf(const BrowserClipset& set)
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
    ASSERT_TRUE(store->addClipset(QStringLiteral("B")));
    ASSERT_TRUE(store->addClipset(QStringLiteral("history")));
    ASSERT_TRUE(store->addClipset(QStringLiteral("A")));
    BrowserModel model(store.get(), *settings);
    model.loadClipsets();
    EXPECT_EQ(model.clipsetStrArr, (QStringList{"History", "Favorites", "B", "history", "A"}));
    ASSERT_EQ(model.clipsetList.size(), model.clipsetStrArr.size());
    for (int i = 0; i < model.clipsetList.size(); ++i)
        EXPECT_EQ(model.clipsetList.at(i).clipsetName, model.clipsetStrArr.at(i));
}

TEST_F(BrowserModelTest, TheSetLimitKeepsTheOldestSets)
{
    ASSERT_TRUE(store->addClipset(QStringLiteral("B")));
    ASSERT_TRUE(store->addClipset(QStringLiteral("A")));
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 3);
    BrowserModel model(store.get(), *settings);
    model.loadClipsets();
    EXPECT_EQ(model.clipsetStrArr, (QStringList{"History", "Favorites", "B"}));
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 0);
    model.loadClipsets();
    EXPECT_EQ(model.clipsetStrArr.size(), 4);
}

TEST_F(BrowserModelTest, TheClipLimitKeepsTheNewestClipsNumberedFromZero)
{
    ASSERT_TRUE(store->addClipset(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 8);
    for (const qint64 limit : {5, 0}) {
        SCOPED_TRACE(limit);
        settings->setInteger(QString(DefaultsKey::ClipsLimit), limit);
        BrowserModel model(store.get(), *settings);
        model.loadClipsets();
        const int at = int(model.clipsetStrArr.indexOf(QStringLiteral("W")));
        ASSERT_GE(at, 0);
        model.loadContent(at);
        const BrowserClipset& set = model.clipsetList.at(at);
        ASSERT_EQ(set.clipList.size(), limit == 0 ? 8 : 5);
        EXPECT_EQ(set.clipList.first().clipTitle, QStringLiteral("W 7"));
        for (int i = 0; i < set.clipList.size(); ++i) {
            EXPECT_EQ(set.clipList.at(i).counter, i);
            EXPECT_EQ(set.clipList.at(i).id, QString::number(i));
            EXPECT_EQ(set.clipList.at(i).clipsetName, QStringLiteral("W"));
        }
    }
}

TEST_F(BrowserModelTest, EmptyStoreAndEmptySets)
{
    BrowserModel none(nullptr, *settings);
    none.loadClipsets();
    EXPECT_TRUE(none.clipsetList.isEmpty());
    EXPECT_TRUE(none.clipsetStrArr.isEmpty());

    BrowserModel model(store.get(), *settings);
    model.loadClipsets();
    ASSERT_EQ(model.clipsetStrArr.size(), 2);
    EXPECT_TRUE(model.clipsetList.at(1).clipList.isEmpty());
    // A reload makes new records; clear() empties both lists.
    const QUuid first = model.clipsetList.first().id;
    model.loadClipsets();
    EXPECT_NE(model.clipsetList.first().id, first);
    model.clear();
    EXPECT_TRUE(model.clipsetList.isEmpty());
    EXPECT_TRUE(model.clipsetStrArr.isEmpty());
}

TEST_F(BrowserModelTest, RecordsTakeTheStoredFieldsWithTheirDefaults)
{
    ASSERT_TRUE(store->addClipset(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 1);
    BrowserModel model(store.get(), *settings);
    model.loadClipsets();
    const int at = int(model.clipsetStrArr.indexOf(QStringLiteral("W")));
    model.loadContent(at);
    const BrowserClip& clip = model.clipsetList.at(at).clipList.first();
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
    ASSERT_TRUE(store->addClipset(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 2);
    BrowserModel model(store.get(), *settings);
    model.loadClipsets();
    const int at = int(model.clipsetStrArr.indexOf(QStringLiteral("W")));
    EXPECT_FALSE(model.clipsetList.at(at).clipList.first().clipDict.has_value());
    model.loadContent(at);
    EXPECT_EQ(titlesOf(model.clipsetList.at(at)), (QStringList{"W 1", "W 0"}));
    // Out of range: nothing.
    model.loadContent(99);
    model.loadContent(-1);
}

} // namespace
