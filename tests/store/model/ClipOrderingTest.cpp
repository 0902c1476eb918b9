/*
 * Pins the ordering rules for clip sets, clips and sort rows by comparing whole sequences. Sets
 * are built from bare names, sorted in place and turned back into names, so a failure prints both
 * lists. The tests on dates and titles put equal keys into the input on purpose, since leaving
 * ties in their given order is part of the rule.
 */
#include "store/model/ClipOrdering.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList namesOf(const std::vector<ClipSet>& sets)
{
    QStringList names;
    for (const ClipSet& set : sets)
        names << set.name;
    return names;
}

std::vector<ClipSet> setsNamed(const QStringList& names)
{
    std::vector<ClipSet> sets;
    for (const QString& name : names) {
        ClipSet set;
        set.name = name;
        sets.push_back(set);
    }
    return sets;
}

TEST(ClipOrderingTest, HistoryThenFavoritesThenTheRestAsGiven)
{
    std::vector<ClipSet> sets = setsNamed({"Work", "Favorites", "Archive", "History"});
    sortClipSetsFixedFirst(sets);
    EXPECT_EQ(namesOf(sets), QStringList({"History", "Favorites", "Work", "Archive"}));
    // The fixed names match by exact case. Lower-case "history" counts as an ordinary set, so
    // Favorites moves ahead of it and the other two keep their given order.
    sets = setsNamed({"history", "Zeta", "Favorites"});
    sortClipSetsFixedFirst(sets);
    EXPECT_EQ(namesOf(sets), QStringList({"Favorites", "history", "Zeta"}));
}

TEST(ClipOrderingTest, ClipsNewestFirstKeepingEqualInstantsInOrder)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
    std::vector<Clip> clips(4);
    clips[0].clipText = "old";
    clips[0].createdDate = t;
    clips[1].clipText = "new";
    clips[1].createdDate = t.addSecs(60);
    clips[2].clipText = "same a";
    clips[2].createdDate = t.addSecs(30);
    clips[3].clipText = "same b";
    clips[3].createdDate = t.addSecs(30);
    sortClipsNewestFirst(clips);
    QStringList order;
    for (const Clip& clip : clips)
        order << clip.clipText;
    // The two clips at t + 30 lie between "new" at t + 60 and "old" at t. They tie, so "same a"
    // has to stay ahead of "same b".
    EXPECT_EQ(order.first(), "new");
    EXPECT_EQ(order.last(), "old");
    EXPECT_LT(order.indexOf("same a"), order.indexOf("same b"));
}

TEST(ClipOrderingTest, TitlesIgnoringCaseAndKeepingTiesInOrder)
{
    auto sorted = [](const QStringList& titles) {
        std::vector<ClipSortKey> rows;
        for (const QString& title : titles)
            rows.push_back({title, {}});
        // The row is its own key here, so the key function hands it back unchanged.
        sortRowsAlphabetically(rows, [](const ClipSortKey& k) { return k; });
        QStringList result;
        for (const ClipSortKey& row : rows)
            result << row.clipTitle;
        return result;
    };
    EXPECT_EQ(sorted({"beta", "Alpha", "alpha"}), QStringList({"Alpha", "alpha", "beta"}));
    // The same three titles in another order: the tie between "alpha" and "Alpha" follows the
    // input, not the case of the letters.
    EXPECT_EQ(sorted({"alpha", "beta", "Alpha"}), QStringList({"alpha", "Alpha", "beta"}));
    EXPECT_EQ(sorted({"Banana", "apple"}), QStringList({"apple", "Banana"}));
    // A precomposed letter and its decomposed spelling are equal: ties.
    EXPECT_EQ(
        sorted({QString::fromUtf8("e\u0301t\u00e9"), QString::fromUtf8("\u00e9t\u00e9")}),
        QStringList({QString::fromUtf8("e\u0301t\u00e9"), QString::fromUtf8("\u00e9t\u00e9")}));
}

TEST(ClipOrderingTest, PositionsLatestFirst)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
    // Rows a and c share the instant t and must stay in that order. Row d has an invalid date and
    // belongs after the dated ones.
    std::vector<ClipSortKey> rows{{"a", t}, {"b", t.addSecs(10)}, {"c", t}, {"d", QDateTime()}};
    sortRowsByPosition(rows, [](const ClipSortKey& k) { return k; });
    QStringList order;
    for (const ClipSortKey& row : rows)
        order << row.clipTitle;
    EXPECT_EQ(order, QStringList({"b", "a", "c", "d"}));
}

} // namespace
