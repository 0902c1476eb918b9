// The texts of the clip-information badge.

#include "clipmanager/detail/ClipInfoText.h"

#include <gtest/gtest.h>

namespace {

// Pins the exact strings written about a clip: its size, its one-line summary, and the extra lines
// and copied text of a picture. clipOf starts from the sample clip and sets the source, kind, size
// and creation date, so the tests can expect the same date text. A test then adds picture fields
// or an address to the clip it got.
ManagerClip clipOf(const std::optional<QString>& appName, const QString& category, qint64 size)
{
    ManagerClip clip = ManagerClip::sampleClip();
    clip.appName = appName;
    clip.category = category;
    clip.clipSize = size;
    // 7 March 2024, 2:05 in the afternoon, local time.
    clip.creationDate = QDateTime(QDate(2024, 3, 7), QTime(14, 5), Qt::LocalTime);
    return clip;
}

TEST(ClipInfoText, SizesInBinaryUnitsWithTwoDecimals)
{
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in
    // KB, and 1023.999 rounds to 1024.00. Below 1024 the number is whole, a negative one included.
    const QList<QPair<qint64, const char*>> cases{
        {-5, "-5 Bytes"},  {0, "0 Bytes"},          {1023, "1023 Bytes"}, {1024, "1.00 KB"},
        {1536, "1.50 KB"}, {1048575, "1024.00 KB"}, {1048576, "1.00 MB"}, {1073741824, "1.00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipInfoText::clipSizeText(c.first), QString::fromUtf8(c.second)) << c.first;
}

TEST(ClipInfoText, TheInfoLineNamesSourceKindSizeAndDate)
{
    EXPECT_EQ(ClipInfoText::infoLine(clipOf(QStringLiteral("Notes"), QStringLiteral("Text"), 1536)),
              QStringLiteral("Notes TEXT 1.50 KB - 03/07/24,02:05 PM"));
    // No application: the line starts with a blank.
    EXPECT_EQ(ClipInfoText::infoLine(clipOf(std::nullopt, QStringLiteral("Text"), 12)),
              QStringLiteral(" TEXT 12 Bytes - 03/07/24,02:05 PM"));
}

TEST(ClipInfoText, APictureHasItsResolutionLineAndItsAddressWhenItHasOne)
{
    ManagerClip picture = clipOf(QStringLiteral("firefox-esr"), QStringLiteral("Image"), 2048);
    picture.imgWidth = 640;
    picture.imgHeight = 480;
    picture.imgType = QStringLiteral("PNG");
    const QString info = QStringLiteral("firefox-esr IMAGE 2.00 KB - 03/07/24,02:05 PM");
    EXPECT_TRUE(ClipInfoText::isImageVariant(picture));
    EXPECT_EQ(ClipInfoText::badgeLines(picture),
              QStringList({info, QStringLiteral("Resolution: 640 x 480  Type: PNG")}));
    // The resolution line is for show only: the copied text leaves it out, with or without an
    // address.
    EXPECT_EQ(ClipInfoText::copiedText(picture), info);

    picture.clipURL = QStringLiteral("https://example.com/cat.png");
    EXPECT_EQ(ClipInfoText::badgeLines(picture).size(), 3);
    EXPECT_EQ(ClipInfoText::copiedText(picture),
              info + QStringLiteral("\nhttps://example.com/cat.png"));

    // Only the kind "Image" (exactly) is the picture variant.
    for (const char* kind : {"image", "Text", ""})
        EXPECT_FALSE(ClipInfoText::isImageVariant(clipOf({}, QString::fromUtf8(kind), 1))) << kind;
    EXPECT_FALSE(ClipInfoText::isImageVariant(std::nullopt));
}

} // namespace
