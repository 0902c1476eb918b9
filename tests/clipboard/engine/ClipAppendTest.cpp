#include "clipboard/engine/ClipAppend.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/rtf/Rtf.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(ClipAppend, JoinsTextWithCarriageReturn)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::String, "abc");
    clip.insert(PasteboardType::PNG, "kept");
    PasteboardContent copy;
    copy.setString(PasteboardType::String, QStringLiteral("def"));
    copy.setData(PasteboardType::TIFF, "not kept");
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    EXPECT_EQ(result.text, QStringLiteral("abc\rdef"));
    EXPECT_EQ(result.textCharacters, 7);
    EXPECT_EQ(result.dictionary->value(PasteboardType::String), "abc\rdef");
    EXPECT_EQ(result.dictionary->value(PasteboardType::PNG), "kept");
    EXPECT_FALSE(result.dictionary->contains(PasteboardType::TIFF));
}

TEST(ClipAppend, JoinsRichTextAndDropsHtml)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::String, "one");
    clip.insert(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    clip.insert(PasteboardType::HTML, "<p>one</p>");
    clip.insert(PasteboardType::WebArchive, "archive");
    PasteboardContent copy;
    copy.setString(PasteboardType::String, QStringLiteral("two"));
    copy.setData(PasteboardType::RTF, "{\\rtf1\\ansi {\\b two}}");
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    EXPECT_EQ(Rtf::plainText(result.dictionary->value(PasteboardType::RTF)),
              QStringLiteral("one\ntwo"));
    EXPECT_FALSE(result.dictionary->contains(PasteboardType::HTML));
    EXPECT_FALSE(result.dictionary->contains(PasteboardType::WebArchive));
}

TEST(ClipAppend, RichTextAloneGivesTheClipItsCharacters)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    PasteboardContent copy;
    copy.setData(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("two")));
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    ASSERT_TRUE(result.dictionary.has_value());
    EXPECT_EQ(result.text, QStringLiteral("one\ntwo"));
    EXPECT_EQ(result.textCharacters, 0);
}

TEST(ClipAppend, NothingToJoinChangesNothing)
{
    ClipDictionary image;
    image.insert(PasteboardType::PNG, "png");
    PasteboardContent copy;
    copy.setString(PasteboardType::String, QStringLiteral("text"));
    EXPECT_FALSE(appendCopyToClip(image, copy).dictionary.has_value());

    ClipDictionary text;
    text.insert(PasteboardType::String, "abc");
    PasteboardContent picture;
    picture.setData(PasteboardType::PNG, "png");
    EXPECT_FALSE(appendCopyToClip(text, picture).dictionary.has_value());

    PasteboardContent badRtf;
    badRtf.setData(PasteboardType::RTF, "not rtf");
    ClipDictionary rich;
    rich.insert(PasteboardType::RTF, Rtf::fromPlainText(QStringLiteral("one")));
    EXPECT_FALSE(appendCopyToClip(rich, badRtf).dictionary.has_value());
}

TEST(ClipAppend, FilesAreNeverMergedButGiveTheirPaths)
{
    ClipDictionary clip;
    clip.insert(PasteboardType::String, "abc");
    PasteboardContent copy;
    copy.setString(PasteboardType::String, QStringLiteral("a b.txt"));
    copy.setData(PasteboardType::FileURL,
                 pasteboardDataFromFileUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")),
                                             QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt"))}));
    const ClipAppendResult result = appendCopyToClip(clip, copy);
    EXPECT_FALSE(result.dictionary.has_value());
    ASSERT_TRUE(result.filePaths.has_value());
    EXPECT_EQ(*result.filePaths,
              (QStringList{QStringLiteral("/tmp/a b.txt"), QStringLiteral("/tmp/c.txt")}));
}
