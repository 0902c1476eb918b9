#include "clipboard/engine/ClipText.h"
#include "clipboard/engine/ClipboardWrites.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"
#include "tests/fakes/FakeSystemClipboard.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(ClipText, PlainTextComesFirst)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::String, "plain");
    clip.insert(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("rich")));
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("plain"));
}

TEST(ClipText, RichTextGivesItsCharactersNeverItsSource)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::RTF, "{\\rtf1\\ansi {\\b bold} and plain}");
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("bold and plain"));
}

TEST(ClipText, HtmlAloneGivesItsCharactersNeverItsMarkup)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::HTML, "<p>caf\xc3\xa9 <b>bold</b> &amp; plain</p>");
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("café bold & plain"));
    EXPECT_EQ(clipTextCharacterCount(clip), 17);
}

TEST(ClipText, PlainTextThatIsNotUtf8LeavesNoText)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::String, QByteArray("\xc3", 1));
    clip.insert(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("rich")));
    EXPECT_FALSE(clipPlainText(clip).has_value());
}

TEST(ClipText, FilesGiveTheirDecodedUrls)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::FileURL,
                pasteboardDataFromFileUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/My File.txt")),
                                            QUrl::fromLocalFile(QStringLiteral("/tmp/é.txt"))}));
    EXPECT_EQ(clipPlainText(clip), QStringLiteral("file:///tmp/My File.txt\nfile:///tmp/é.txt"));
}

TEST(ClipText, ImageHasNoText)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::PNG, "png");
    EXPECT_FALSE(clipPlainText(clip).has_value());
    EXPECT_EQ(clipTextCharacterCount(clip), 0);
}

TEST(PasteboardWrites, FullWriteOffersEveryRepresentationTextFirst)
{
    FakePasteboard pasteboard;
    ClipDictionary clip;
    clip.insert(QStringLiteral("application/x-private"), "p");
    clip.insert(PasteboardType::PNG, "png");
    clip.insert(PasteboardType::String, "text");
    const qint64 count = writeFullClip(pasteboard, clip);
    ASSERT_EQ(pasteboard.writes().size(), 1);
    EXPECT_EQ(pasteboard.writes().first().changeCount, count);
    const PasteboardContent& written = pasteboard.writes().first().content;
    EXPECT_EQ(written.types(), (QStringList{PasteboardType::String, PasteboardType::PNG,
                                            QStringLiteral("application/x-private")}));
    EXPECT_EQ(written.data(PasteboardType::PNG), QByteArray("png"));
}

TEST(PasteboardWrites, PlainTextWriteWritesNothingWithoutText)
{
    FakePasteboard pasteboard;
    ClipDictionary image;
    image.insert(PasteboardType::PNG, "png");
    EXPECT_FALSE(writePlainTextOfClip(pasteboard, image).has_value());
    EXPECT_TRUE(pasteboard.writes().isEmpty());

    ClipDictionary rich;
    rich.insert(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("words")));
    rich.insert(PasteboardType::HTML, "<b>words</b>");
    ASSERT_TRUE(writePlainTextOfClip(pasteboard, rich).has_value());
    EXPECT_EQ(pasteboard.writes().last().content.types(), QStringList{PasteboardType::String});
    EXPECT_EQ(pasteboard.writes().last().content.string(PasteboardType::String),
              QStringLiteral("words"));
}
