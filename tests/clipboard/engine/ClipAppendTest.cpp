/*
 * Fixes the rules by which appendCopyToClip joins a new copy to a clip that is already there.
 * Plain text is joined to plain text and rich text to rich text, while formats that can't be
 * joined are kept from the clip, left out from the copy, or dropped. The outcome is in the result:
 * a dictionary without a value means that nothing was joined, and copied files come back as paths
 * instead.
 */
#include "clipboard/engine/ClipAppend.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"

#include <QUrl>

#include <gtest/gtest.h>

// Lines end with a line feed here: a carriage return between the two texts
// made a terminal run them as two commands when pasted.
TEST(ClipAppend, JoinsTextWithALineBreak)
{
    // Both sides also bring a picture, to show which side wins: the clip's own PNG stays, and the
    // TIFF of the copy is not taken over.
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "abc");
    clip.insert(ClipboardType::PNG, "kept");
    ClipboardContent copy;
    copy.setString(ClipboardType::String, QStringLiteral("def"));
    copy.setData(ClipboardType::TIFF, "not kept");
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    EXPECT_EQ(result.text, QStringLiteral("abc\ndef"));
    // The line break counts too: 3 + 1 + 3 = 7.
    EXPECT_EQ(result.textCharacters, 7);
    EXPECT_EQ(result.dictionary->value(ClipboardType::String), "abc\ndef");
    EXPECT_EQ(result.dictionary->value(ClipboardType::PNG), "kept");
    EXPECT_FALSE(result.dictionary->contains(ClipboardType::TIFF));
}

// A clip joined before keeps its carriage return; only the new join is a
// line feed.
TEST(ClipAppend, AnEarlierJoinKeepsWhatItHolds)
{
    // Shows that joining only adds at the end. Changing the line ends of the whole text would
    // alter what the clip already held.
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "one\rtwo");
    ClipboardContent copy;
    copy.setString(ClipboardType::String, QStringLiteral("three"));
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    EXPECT_EQ(result.text, QStringLiteral("one\rtwo\nthree"));
    EXPECT_EQ(result.dictionary->value(ClipboardType::String), "one\rtwo\nthree");
}

// HTML and web archive are not joined. Left in the clip they would still hold "one" alone, and a
// paste that preferred them would lose the second text.
TEST(ClipAppend, JoinsRichTextAndDropsHtml)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "one");
    clip.insert(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    clip.insert(ClipboardType::HTML, "<p>one</p>");
    clip.insert(ClipboardType::WebArchive, "archive");
    ClipboardContent copy;
    copy.setString(ClipboardType::String, QStringLiteral("two"));
    copy.setData(ClipboardType::RTF, "{\\rtf1\\ansi {\\b two}}");
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    // Compared by its characters, because the RTF source depends on how the two documents were put
    // together.
    EXPECT_EQ(Rtf::plainText(result.dictionary->value(ClipboardType::RTF)),
              QStringLiteral("one\ntwo"));
    EXPECT_FALSE(result.dictionary->contains(ClipboardType::HTML));
    EXPECT_FALSE(result.dictionary->contains(ClipboardType::WebArchive));
}

// Without plain text on either side the joined text is taken from the RTF, so that the clip still
// has text to show.
TEST(ClipAppend, RichTextAloneGivesTheClipItsCharacters)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    ClipboardContent copy;
    copy.setData(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("two")));
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    EXPECT_EQ(result.text, QStringLiteral("one\ntwo"));
    // The count covers joined plain text only. There is none here, so it is 0 although text has
    // seven characters.
    EXPECT_EQ(result.textCharacters, 0);
}

// A join needs the same sort of text on both sides. Each pair here lacks it on one side, and the
// result must then have no dictionary, not an unchanged one.
TEST(ClipAppend, NothingToJoinChangesNothing)
{
    ClipDictionary image;
    image.insert(ClipboardType::PNG, "png");
    ClipboardContent copy;
    copy.setString(ClipboardType::String, QStringLiteral("text"));
    EXPECT_FALSE(appendCopyToClip(image, copy).dictionary.has_value());

    ClipDictionary text;
    text.insert(ClipboardType::String, "abc");
    ClipboardContent picture;
    picture.setData(ClipboardType::PNG, "png");
    EXPECT_FALSE(appendCopyToClip(text, picture).dictionary.has_value());

    // The type alone is not enough: the clip's RTF is good, but the bytes of the copy do not read
    // as RTF, so there is nothing to add.
    ClipboardContent badRtf;
    badRtf.setData(ClipboardType::RTF, "not rtf");
    ClipDictionary rich;
    rich.insert(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    EXPECT_FALSE(appendCopyToClip(rich, badRtf).dictionary.has_value());

    // An empty text is no text: a picture offered with one joins nothing.
    ClipboardContent emptyText = picture;
    emptyText.setString(ClipboardType::String, QString());
    emptyText.setData(ClipboardType::RTF, {});
    EXPECT_FALSE(appendCopyToClip(text, emptyText).dictionary.has_value());
}

// Both sides have plain text here, so a join would be possible. The file addresses in the copy
// rule it out, and the caller gets the paths in filePaths.
TEST(ClipAppend, FilesAreNeverMergedButGiveTheirPaths)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "abc");
    ClipboardContent copy;
    copy.setString(ClipboardType::String, QStringLiteral("a b.txt"));
    copy.setData(ClipboardType::FileURL,
                 clipboardDataFromFileUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                                            QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt"))}));
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    EXPECT_FALSE(result.dictionary.has_value());
    ASSERT_TRUE(result.filePaths.has_value());
    // Plain local paths in the order of the copy, with the space in the first name decoded.
    EXPECT_EQ(*result.filePaths,
              (QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/c.txt")}));
}
