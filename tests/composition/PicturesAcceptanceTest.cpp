// Large pictures in History, in the real program under Xvfb: starting, the
// tray menu, the clip manager and quitting draw each picture from its
// thumbnail and never decode the picture itself. A picture of 5600 x 5600
// pixels takes 125 MB once decoded (just below the image reader's limit; a
// few hundred KB as stored, one colour): the program's peak memory stays far
// below what it would be with that picture decoded.

#include "ClipManagerDriving.h"
#include "ProcessUsage.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"

#include "clipboard/transforms/CompressedTiff.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/records/ClipThumbnails.h"
#include "store/controller/ClipStore.h"
#include "store/model/ClipData.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr int kSide = 5600;
// The program's own peak with a few clips (about 60 MB) stays well below
// this; with the picture decoded once it goes past it.
constexpr qint64 kPeakBoundKb = 150 * 1024;
// How long the program is given at most to settle after a step.
constexpr int kSettleMs = 30000;

class PicturesAcceptanceTest : public ProgramTest {};

TEST_F(PicturesAcceptanceTest, StartTrayMenuClipManagerAndQuitDecodeNoWholePicture)
{
    if (kSanitizedBuild)
        GTEST_SKIP() << "the sanitizer's allocator keeps what is freed";
    QVariantMap settings = returningUser();
    settings.insert(QString(DefaultsKey::ShowImageClip), true);
    settings.insert(QString(DefaultsKey::ImageSizeLimit), 100);
    writeSettings(settings);
    // Copied as TIFF alone, as some programs copy: a TIFF is read whole
    // whatever size it is drawn at.
    QByteArray tiff;
    {
        QImage picture(kSide, kSide, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        tiff = compressedTiff(picture);
    }
    ASSERT_FALSE(tiff.isEmpty());
    changeProgramStore([&](ClipStore& store) {
        store.setThumbnailMaker(&ClipThumbnails::make);
        for (int i = 0; i < 3; ++i)
            store.addClip(textCopy(QStringLiteral("text %1").arg(i), QStringLiteral("History")));
        // The picture as the clipboard engine takes it in: its thumbnail made
        // then, and kept.
        ClipData picture;
        picture.clipDict = ClipDictionary{{QString(ClipboardType::TIFF), tiff}};
        picture.date = QDateTime::currentDateTime();
        picture.type = QStringLiteral("History");
        picture.category = QString(ClipKind::Image);
        picture.isSystemClip = true;
        store.addPreparedClip(picture, store.copySource(), store.copyPreparer()(picture));
        ASSERT_TRUE(store.getSystemClip().hasThumbnail());
    });

    TessarineProcess app;
    launch(app);
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    ASSERT_TRUE(app.openStatusMenu());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return X11Probe::visibleWindowsOf(app.pid()).isEmpty(); }, 5000));
    ASSERT_TRUE(openClipManager(app));
    ProcessUsage::waitUntilQuiet(app.pid(), kSettleMs);
    const qint64 peak = ProcessUsage::statusKb(app.pid(), "VmHWM:");
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, kPeakBoundKb) << "peak resident memory " << peak / 1024 << " MB";
    EXPECT_TRUE(app.terminate());
}

} // namespace
