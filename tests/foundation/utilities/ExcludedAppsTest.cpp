/*
 * Drives the excluded-application check with a fake desktop and a real settings store on a scratch
 * file, and measures clip images from plain maps. An exclusion test builds its own
 * ExcludedFixture, sets who is in front and what the list holds, then asks isFrontmostAppExcluded,
 * which is handed both. A change to either must therefore show at the next call. The image size
 * test needs no fixture and counts in megabytes of 1024 * 1024 bytes.
 */
#include "foundation/utilities/ExcludedApps.h"

#include "TestSession.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct ExcludedFixture {
    // The path is the same for every fixture, so the file outlives the test that wrote it.
    QString path = TestSession::instance().root() + QStringLiteral("/excluded-settings.plist");
    std::unique_ptr<Settings> settings;
    FakeDesktopApplications desktopApps;

    ExcludedFixture()
    {
        // Must come before Settings is built on the path, or a list left by an earlier test could
        // be read back.
        QFile::remove(path);
        settings = std::make_unique<Settings>(path);
    }
    void list(const QVariantList& entries)
    {
        settings->setArray(DefaultsKey::ExcludedAppsList, entries);
    }
};

} // namespace

TEST(ExcludedAppsTest, AbsentOrEmptyListExcludesNothing)
{
    ExcludedFixture f;
    f.desktopApps.setFrontmostApplicationNamed(QStringLiteral("Notes"));
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
    f.list({});
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
    // A value that is not an array counts as no list, even when the string equals the name in
    // front.
    f.settings->setString(DefaultsKey::ExcludedAppsList, QStringLiteral("Notes"));
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
}

TEST(ExcludedAppsTest, NamesMatchExactlyAndCaseSensitively)
{
    ExcludedFixture f;
    // The number checks that an entry that is not a string does not spoil the matching of the
    // others.
    f.list({QStringLiteral("notes"), QStringLiteral("My App"), 42});
    f.desktopApps.setFrontmostApplicationNamed(QStringLiteral("Notes"));
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
    f.desktopApps.setFrontmostApplicationNamed(QStringLiteral("My App"));
    EXPECT_TRUE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
    // Part of a listed name is not a match.
    f.desktopApps.setFrontmostApplicationNamed(QStringLiteral("My"));
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
    // With no application in front there is no name to compare, so nothing is excluded.
    f.desktopApps.setFrontmostApplication(std::nullopt);
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
}

TEST(ExcludedAppsTest, CanonicallyEquivalentNamesMatch)
{
    ExcludedFixture f;
    // "Café" written with a combining accent in the list, precomposed in front.
    f.list({QString::fromUtf8("Cafe\xCC\x81")});
    // The list holds e followed by U+0301, the front name the single character U+00E9. They differ
    // as plain strings and are equal only after Unicode normalisation.
    f.desktopApps.setFrontmostApplicationNamed(QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_TRUE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
    // The list changes take effect at the next call.
    f.list({QStringLiteral("Other")});
    EXPECT_FALSE(isFrontmostAppExcluded(f.desktopApps, *f.settings));
}

TEST(ExcludedAppsTest, ClipImageSizeTakesTheSmallestImageRepresentation)
{
    const qsizetype mib = 1024 * 1024;
    using Dictionary = QMap<QString, QByteArray>;
    // Without any image representation the answer is a fixed 200, not 0; text and file URLs alone
    // give the same below.
    EXPECT_DOUBLE_EQ(clipImageSizeMB({}), 200.0);
    // An image type that is present but empty is measured as 0, unlike one that is absent.
    EXPECT_DOUBLE_EQ(clipImageSizeMB(Dictionary{{ClipboardType::PNG, QByteArray()}}), 0.0);
    EXPECT_DOUBLE_EQ(clipImageSizeMB(Dictionary{{ClipboardType::TIFF, QByteArray(3 * mib, 'x')}}),
                     3.0);
    // 10 MB of TIFF beside 2 MB of PNG gives 2, neither the sum nor the first one found.
    EXPECT_DOUBLE_EQ(clipImageSizeMB(Dictionary{{ClipboardType::TIFF, QByteArray(10 * mib, 'x')},
                                                {ClipboardType::PNG, QByteArray(2 * mib, 'x')}}),
                     2.0);
    EXPECT_DOUBLE_EQ(clipImageSizeMB(Dictionary{{ClipboardType::String, QByteArray(1 * mib, 'x')},
                                                {ClipboardType::FileURL, QByteArray(16, 'x')}}),
                     200.0);
    // A picture held only as JPEG is measured by its size, not taken as huge.
    EXPECT_DOUBLE_EQ(
        clipImageSizeMB(Dictionary{{QStringLiteral("public.jpeg"), QByteArray(5 * mib, 'x')}}),
        5.0);
    EXPECT_DOUBLE_EQ(clipImageSizeMB(Dictionary{
                         {QStringLiteral("image/x-portable-pixmap"), QByteArray(mib / 2, 'x')}}),
                     0.5);
}
