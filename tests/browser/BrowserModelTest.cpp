/*
 * Checks what a BrowserModel takes from a store and its settings: which clip sets it lists and in
 * what order, how the two limits cut the lists, and when the contents of clips are read. The usual
 * path is to fill the store, build a model over it, call loadClipSets() for the sets and their
 * clip records, then loadContent() with the index of one set for its contents. That index is found
 * in clipSetStrArr, which runs parallel to clipSetList. One test derives the content of a single
 * BrowserClip without a model.
 */
#include "browser/model/BrowserModel.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/records/ClipThumbnails.h"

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

    // The numbers run from 0 in the order of storing, so the newest clip has the highest one:
    // eight clips added to W end with "W 7".
    void addTexts(const QString& set, int count)
    {
        for (int i = 0; i < count; ++i)
            store->addNewClip(set, textDictionary(QStringLiteral("%1 %2").arg(set).arg(i)),
                              QStringLiteral("%1 %2").arg(set).arg(i));
    }
};

TEST_F(BrowserModelTest, HistoryAndFavoritesComeFirstThenTheOthersOldestFirst)
{
    // B is made before A and stays before it, so the order is that of creation and not of the
    // alphabet. The set "history" differs from the built-in one just by case and is listed as a
    // set of its own.
    ASSERT_TRUE(store->addClipSet(QStringLiteral("B")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("history")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("A")));
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    EXPECT_EQ(model.clipSetStrArr, (QStringList{"History", "Favorites", "B", "history", "A"}));
    // The sizes have to agree before the loop may use one index for both lists.
    ASSERT_EQ(model.clipSetList.size(), model.clipSetStrArr.size());
    for (int i = 0; i < model.clipSetList.size(); ++i)
        EXPECT_EQ(model.clipSetList.at(i).clipSetName, model.clipSetStrArr.at(i));
}

TEST_F(BrowserModelTest, TheSetLimitKeepsTheOldestSets)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("B")));
    ASSERT_TRUE(store->addClipSet(QStringLiteral("A")));
    // The limit counts History and Favorites too: 3 leaves room for one more set, which is the
    // older B.
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 3);
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    EXPECT_EQ(model.clipSetStrArr, (QStringList{"History", "Favorites", "B"}));
    // Zero means no limit. The same model reads the setting again at its next load, so A comes
    // back as the fourth set.
    settings->setInteger(QString(DefaultsKey::ClipSetLimit), 0);
    model.loadClipSets();
    EXPECT_EQ(model.clipSetStrArr.size(), 4);
}

TEST_F(BrowserModelTest, TheClipLimitKeepsTheNewestClipsNumberedFromZero)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("W")));
    addTexts(QStringLiteral("W"), 8);
    // With a limit of 5 the clips W 0 to W 7 are cut to W 7 down to W 3, numbered 0 to 4. With 0
    // all eight stay.
    for (const qint64 limit : {5, 0}) {
        SCOPED_TRACE(limit);
        settings->setInteger(QString(DefaultsKey::ClipsLimit), limit);
        BrowserModel model(store.get(), *settings);
        model.loadClipSets();
        const int at = int(model.clipSetStrArr.indexOf(QStringLiteral("W")));
        // indexOf() gives -1 for a missing name, which must not reach at() below.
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
    // A model may be built without a store; loading it then leaves both lists empty.
    BrowserModel none(nullptr, *settings);
    none.loadClipSets();
    EXPECT_TRUE(none.clipSetList.isEmpty());
    EXPECT_TRUE(none.clipSetStrArr.isEmpty());

    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    // A fresh store already has its two built-in sets, so index 1 below is Favorites.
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
    // The concealed type marks the clip by its presence: its own data is empty, and the text stays
    // beside it in the dictionary.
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
    // loadClipSets() has made the record, but its data is missing until loadContent() is called
    // for this set.
    EXPECT_FALSE(model.clipSetList.at(at).clipList.first().clipDict.has_value());
    model.loadContent(at);
    EXPECT_EQ(titlesOf(model.clipSetList.at(at)), (QStringList{"W 1", "W 0"}));
    // Out of range: nothing.
    model.loadContent(99);
    model.loadContent(-1);
}

// The box of a text stored over a megabyte shows the start of its stored
// text, its data left in the store: the boxes of three 100 MB texts read and
// decoded them when the browser opened (24 s) and held 1.2 GB while it was
// open. A paste or an action reads the data then.
TEST_F(BrowserModelTest, ATextOverAMegabyteShowsItsStoredStartWithoutItsData)
{
    store->setThumbnailMaker(&ClipThumbnails::make);
    const QString text = QStringLiteral("The start ") + QString(3 * 1000 * 1000, QLatin1Char('x'));
    ClipData copy = textCopy(text);
    // The full text has 10 + 3,000,000 characters. clipText takes the first 2001 of them, and that
    // is what the title has to show.
    copy.clipText = text.left(2001);
    capture(copy);
    // Stored second and therefore newer, so this clip takes index 0 and the large text index 1.
    store->addNewClip(QStringLiteral("History"), textDictionary(QStringLiteral("small")),
                      QStringLiteral("small"));
    BrowserModel model(store.get(), *settings);
    model.loadClipSets();
    model.loadContent(0);
    const BrowserClipSet& history = model.clipSetList.at(0);
    ASSERT_EQ(history.clipList.size(), 2);
    const BrowserClip& large = history.clipList.at(1);
    EXPECT_EQ(large.clipTitle, text.left(2001));
    EXPECT_FALSE(large.clipDict);
    EXPECT_FALSE(large.clipAttr);
    EXPECT_FALSE(large.source.holdsDataInMemory());
    // dictionary() hands out the whole text on demand; the check after it shows that the record
    // doesn't keep hold of the data it read.
    EXPECT_EQ(large.dictionary(), textDictionary(text));
    EXPECT_FALSE(large.source.holdsDataInMemory());
    EXPECT_EQ(history.clipList.at(0).clipTitle, QStringLiteral("small"));
    EXPECT_TRUE(history.clipList.at(0).clipDict);
}

} // namespace
