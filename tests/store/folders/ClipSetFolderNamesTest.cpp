/*
 * Checks how clip set names become folder names. The static safeComponent turns one name into one
 * path component and is tested by a table of exact results and by names too long to keep whole. A
 * ClipSetFolderNames object adds memory on top: folderFor returns the component, or a numbered
 * variant when an earlier answer would meet it on disk, so the order of calls decides who keeps
 * the plain name.
 */
#include "store/folders/ClipSetFolderNames.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    const char* folder;
};

class SafeComponent : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeComponent, IsOneHarmlessPathComponent)
{
    const QString folder = ClipSetFolderNames::safeComponent(QString::fromUtf8(GetParam().name));
    EXPECT_EQ(folder.toStdString(), GetParam().folder);
    EXPECT_FALSE(folder.contains(QLatin1Char('/')));
    EXPECT_NE(folder, QStringLiteral("."));
    EXPECT_NE(folder, QStringLiteral(".."));
    EXPECT_FALSE(folder.isEmpty());
}

// Separators and control characters turn into "_", and a leading dot gets a "_" in front: "../x"
// becomes "_.._x". A final dot or blank is replaced too, so ".." ends as "_._". "Clip0" and
// "clip12" get the prefix because a set file named after such a folder would take the name of a
// clip file; "Clips" and "Clip 3" don't have that form and stay.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeComponent,
    ::testing::Values(NameCase{"History", "History"}, NameCase{"Favorites", "Favorites"},
                      NameCase{"Work 2024", "Work 2024"}, NameCase{"Ünïcödé ✓", "Ünïcödé ✓"},
                      NameCase{"../x", "_.._x"}, NameCase{"..", "_._"}, NameCase{".", "__"},
                      NameCase{"", "_"}, NameCase{"a/b", "a_b"},
                      NameCase{"/etc/passwd", "_etc_passwd"}, NameCase{"a\\b", "a_b"},
                      NameCase{"tab\there", "tab_here"}, NameCase{"new\nline", "new_line"},
                      NameCase{"Q: what?", "Q_ what_"}, NameCase{"<a|b>*\"", "_a_b___"},
                      NameCase{".hidden", "_.hidden"}, NameCase{"Clip0", "_Clip0"},
                      NameCase{"clip12", "_clip12"}, NameCase{"Clips", "Clips"},
                      NameCase{"Clip 3", "Clip 3"}, NameCase{"ends with dot.", "ends with dot_"},
                      NameCase{"ends with blank ", "ends with blank_"}));

TEST(ClipSetFolderNames, LongNamesAreCutBetweenCharactersWithinTheLimit)
{
    // 300 characters make 600 bytes; the 100 that are kept make 200.
    const QString name = QString(300, QChar(0x00e9)); // two UTF-8 bytes each
    const QString folder = ClipSetFolderNames::safeComponent(name);
    EXPECT_LE(folder.toUtf8().size(), ClipSetFolderNames::kMaxComponentBytes);
    EXPECT_EQ(folder, QString(100, QChar(0x00e9)));

    // 80 emoji make 320 bytes and 50 of them fill 200. A cut inside a surrogate pair would leave
    // half a character, so the comparison with whole emoji would fail.
    const QString emoji = QString::fromUtf8("😀").repeated(80); // four bytes, two units each
    const QString cut = ClipSetFolderNames::safeComponent(emoji);
    EXPECT_EQ(cut, QString::fromUtf8("😀").repeated(50));
}

TEST(ClipSetFolderNames, NamesThatMeetOnACaseInsensitiveDiskGetTheirOwnFolders)
{
    // One object serves the whole test, so each expected number depends on the calls before it:
    // the fourth spelling of "work" gets (4) because the plain name, (2) and (3) are taken.
    ClipSetFolderNames names;
    EXPECT_EQ(names.folderFor(QStringLiteral("Work")), QStringLiteral("Work"));
    EXPECT_EQ(names.folderFor(QStringLiteral("work")), QStringLiteral("work (2)"));
    EXPECT_EQ(names.folderFor(QStringLiteral("WORK")), QStringLiteral("WORK (3)"));
    // The same name twice (two sets of one name) is no exception.
    EXPECT_EQ(names.folderFor(QStringLiteral("Work")), QStringLiteral("Work (4)"));
    // A name that only becomes equal once made safe.
    EXPECT_EQ(names.folderFor(QStringLiteral("a/b")), QStringLiteral("a_b"));
    EXPECT_EQ(names.folderFor(QStringLiteral("a_b")), QStringLiteral("a_b (2)"));
    // Canonically equivalent names (composed and decomposed é).
    EXPECT_EQ(names.folderFor(QString::fromUtf8("caf\u00e9")), QString::fromUtf8("caf\u00e9"));
    // The folder keeps the spelling it was given, and only the comparison treats both forms as
    // equal.
    EXPECT_EQ(names.folderFor(QString::fromUtf8("cafe\u0301")),
              QString::fromUtf8("cafe\u0301 (2)"));
    // A real name that looks like a suffixed one.
    EXPECT_EQ(names.folderFor(QStringLiteral("work (2)")), QStringLiteral("work (2) (2)"));
}

} // namespace
