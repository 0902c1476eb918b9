/*
 * Checks an X11 clipboard object that has no valid X connection, and how its size limit tracks a
 * stored setting. Content written to it must come back from the same object, both directly and
 * through the callback read. The limit test needs no clipboard content: it changes a settings file
 * in a temporary folder and compares the resulting byte limit.
 */
#include "Tools.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Unit tests run without a display: the general pasteboard then holds only
// what this process writes, and nothing waits for an X server.
TEST(X11ClipboardWithoutDisplay, HoldsWhatIsWrittenAndNeverWaits)
{
    X11Clipboard systemClipboard;
    EXPECT_FALSE(systemClipboard.isValid());
    QObject context;
    std::optional<ClipboardSnapshot> snapshot;
    systemClipboard.readContents(&context, [&](const ClipboardSnapshot& s) { snapshot = s; });
    ASSERT_TRUE(waitFor([&] { return snapshot.has_value(); }, 2000));
    EXPECT_TRUE(snapshot->isEmpty());

    ClipboardContent content;
    content.setData(ClipboardTypeIds::String, "kept in memory");
    const qint64 count = systemClipboard.writeContent(content);
    EXPECT_EQ(systemClipboard.data(ClipboardTypeIds::String), QByteArray("kept in memory"));
    // Emptied first, or the wait below would succeed at once on the empty snapshot left from the
    // first read.
    snapshot.reset();
    systemClipboard.readContents(&context, [&](const ClipboardSnapshot& s) { snapshot = s; });
    ASSERT_TRUE(waitFor([&] { return snapshot.has_value(); }, 2000));
    EXPECT_EQ(snapshot->changeCount, count);
    EXPECT_EQ(snapshot->content, content);
}

TEST(X11ClipboardWithoutDisplay, SizeLimitFollowsItsSetting)
{
    constexpr qint64 MB = 1024 * 1024;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    const QString key = QString::fromLatin1(X11Clipboard::kSizeLimitSetting);
    EXPECT_EQ(key, QStringLiteral("ClipboardFormatSizeLimit"));

    X11Clipboard systemClipboard;
    // A limit of 1 byte can't be mistaken for the default, so the 100 MB expected next must come
    // from following the unset setting.
    systemClipboard.setMaximumTypeSize(1);
    systemClipboard.followSizeLimitSetting(settings);
    EXPECT_EQ(systemClipboard.maximumTypeSize(), 100 * MB) << "unset";

    struct Case {
        QVariant value;
        qint64 bytes;
    };
    // Whole megabytes: 5 gives 5 * 1048576 = 5242880 bytes. Zero, negative and non-numeric values
    // give the default, and so does 2^50, whose byte count of 2^70 would overflow qint64.
    const Case cases[] = {
        {5, 5 * MB},    {qint64(2048), 2048 * MB},          {0, 100 * MB},
        {-3, 100 * MB}, {QStringLiteral("lots"), 100 * MB}, {qint64(1) << 50, 100 * MB},
        {1, MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        settings.setObject(key, c.value);
        // No wait comes before this check, so a changed setting has to take effect within
        // setObject itself.
        EXPECT_EQ(systemClipboard.maximumTypeSize(), c.bytes);
    }
    settings.removeObject(key);
    EXPECT_EQ(systemClipboard.maximumTypeSize(), 100 * MB);
}
