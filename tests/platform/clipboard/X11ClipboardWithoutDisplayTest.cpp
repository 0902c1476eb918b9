#include "Tools.h"
#include "platform/core/Settings.h"
#include "platform/clipboard/ClipboardTypeIds.h"
#include "platform/clipboard/X11Clipboard.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Unit tests run without a display: the general pasteboard then holds only
// what this process writes, and nothing waits for an X server.
TEST(X11PasteboardWithoutDisplay, HoldsWhatIsWrittenAndNeverWaits)
{
    X11Pasteboard pasteboard;
    EXPECT_FALSE(pasteboard.isValid());
    QObject context;
    std::optional<PasteboardSnapshot> snapshot;
    pasteboard.readContents(&context, [&](const PasteboardSnapshot& s) { snapshot = s; });
    ASSERT_TRUE(waitFor([&] { return snapshot.has_value(); }, 2000));
    EXPECT_TRUE(snapshot->isEmpty());

    PasteboardContent content;
    content.setData(PasteboardTypeIds::String, "kept in memory");
    const qint64 count = pasteboard.writeContent(content);
    EXPECT_EQ(pasteboard.data(PasteboardTypeIds::String), QByteArray("kept in memory"));
    snapshot.reset();
    pasteboard.readContents(&context, [&](const PasteboardSnapshot& s) { snapshot = s; });
    ASSERT_TRUE(waitFor([&] { return snapshot.has_value(); }, 2000));
    EXPECT_EQ(snapshot->changeCount, count);
    EXPECT_EQ(snapshot->content, content);
}

TEST(X11PasteboardWithoutDisplay, SizeLimitFollowsItsSetting)
{
    constexpr qint64 MB = 1024 * 1024;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UserDefaults defaults(folder.filePath(QStringLiteral("settings.plist")));
    const QString key = QString::fromLatin1(X11Pasteboard::kSizeLimitSetting);
    EXPECT_EQ(key, QStringLiteral("ClipboardFormatSizeLimit"));

    X11Pasteboard pasteboard;
    pasteboard.setMaximumTypeSize(1);
    pasteboard.followSizeLimitSetting(defaults);
    EXPECT_EQ(pasteboard.maximumTypeSize(), 100 * MB) << "unset";

    struct Case {
        QVariant value;
        qint64 bytes;
    };
    const Case cases[] = {
        {5, 5 * MB},    {qint64(2048), 2048 * MB},          {0, 100 * MB},
        {-3, 100 * MB}, {QStringLiteral("lots"), 100 * MB}, {qint64(1) << 50, 100 * MB},
        {1, MB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        defaults.setObject(key, c.value);
        EXPECT_EQ(pasteboard.maximumTypeSize(), c.bytes);
    }
    defaults.removeObject(key);
    EXPECT_EQ(pasteboard.maximumTypeSize(), 100 * MB);
}
