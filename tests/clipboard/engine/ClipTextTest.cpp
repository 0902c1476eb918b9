/*
 * Covers the two directions a stored clip's text can take: out of the clip as plain text with its
 * length, and back onto the clipboard. The text is looked for in plain text first and then in rich
 * text, HTML or file addresses. The write tests use a fake clipboard that records its writes, so
 * they can check the formats offered, their order and the change count returned.
 */
#include "clipboard/engine/ClipText.h"
#include "clipboard/engine/ClipboardWrites.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QUrl>

#include <gtest/gtest.h>

// The two texts differ on purpose, so the result shows which format was read.
TEST(ClipText, PlainTextComesFirst)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::String, "plain");
    clip.insert(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("rich")));
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("plain"));
}

// Control words and braces must not reach the user as text: only the characters that the RTF shows
// count.
TEST(ClipText, RichTextGivesItsCharactersNeverItsSource)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::RTF, "{\\rtf1\\ansi {\\b bold} and plain}");
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("bold and plain"));
}

TEST(ClipText, HtmlAloneGivesItsCharactersNeverItsMarkup)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::HTML, "<p>caf\xc3\xa9 <b>bold</b> &amp; plain</p>");
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("café bold & plain"));
    // Counts characters after decoding: 4 + 1 + 4 + 1 + 1 + 1 + 5 = 17. The é is two bytes in the
    // data and the ampersand is five, but each counts once.
    EXPECT_EQ(clipTextCharacterCount(clip), 17);
}

// The byte C3 opens a two-byte sequence in UTF-8 and has no second byte here. Plain text that
// can't be decoded ends the search: the good RTF beside it is not used instead.
TEST(ClipText, PlainTextThatIsNotUtf8LeavesNoText)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::String, QByteArray("\xc3", 1));
    clip.insert(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("rich")));
    EXPECT_FALSE(clipPlainText(clip).has_value());
}

// Addresses are stored percent-encoded but shown decoded, one on each line. They stay addresses
// with their scheme and do not become bare paths.
TEST(ClipText, FilesGiveTheirDecodedUrls)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::FileURL,
                clipboardDataFromFileUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/My File.txt")),
                                           QUrl::fromLocalFile(QStringLiteral("/tmp/é.txt"))}));
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("file:///tmp/My File.txt\nfile:///tmp/é.txt"));
}

// No text is a missing value, not an empty string, while the count has no such state and gives 0.
TEST(ClipText, ImageHasNoText)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::PNG, "png");
    EXPECT_FALSE(clipPlainText(clip).has_value());
    EXPECT_EQ(clipTextCharacterCount(clip), 0);
}

TEST(ClipboardWrites, FullWriteOffersEveryRepresentationTextFirst)
{
    FakeSystemClipboard systemClipboard;
    ClipDictionary clip;
    // Inserted with the private format first and the text last, so the order checked below can't
    // come from the order of insertion.
    clip.insert(QStringLiteral("application/x-private"), "p");
    clip.insert(ClipboardType::PNG, "png");
    clip.insert(ClipboardType::String, "text");
    const qint64 count = writeFullClip(systemClipboard, clip);
    ASSERT_EQ(systemClipboard.writes().size(), 1);
    // The returned count is the one that this write gave the clipboard. The engine needs it to
    // tell its own write from a copy by someone else.
    EXPECT_EQ(systemClipboard.writes().first().changeCount, count);
    const ClipboardContent& written = systemClipboard.writes().first().content;
    EXPECT_EQ(written.types(), (QStringList{ClipboardType::String, ClipboardType::PNG,
                                            QStringLiteral("application/x-private")}));
    EXPECT_EQ(written.data(ClipboardType::PNG), QByteArray("png"));
}

TEST(ClipboardWrites, PlainTextWriteWritesNothingWithoutText)
{
    FakeSystemClipboard systemClipboard;
    ClipDictionary image;
    image.insert(ClipboardType::PNG, "png");
    // A clip without text must leave the clipboard as it is. Writing an empty text would wipe out
    // what the user has there.
    EXPECT_FALSE(writePlainTextOfClip(systemClipboard, image).has_value());
    EXPECT_TRUE(systemClipboard.writes().isEmpty());

    ClipDictionary rich;
    rich.insert(ClipboardType::RTF, Rtf::fromPlainText(QStringLiteral("words")));
    rich.insert(ClipboardType::HTML, "<b>words</b>");
    ASSERT_TRUE(writePlainTextOfClip(systemClipboard, rich).has_value());
    // Only the characters go out. RTF or HTML offered beside them would let the target paste the
    // styled text after all.
    EXPECT_EQ(systemClipboard.writes().last().content.types(), QStringList{ClipboardType::String});
    EXPECT_EQ(systemClipboard.writes().last().content.string(ClipboardType::String),
              QStringLiteral("words"));
}
