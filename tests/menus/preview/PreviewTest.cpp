/*
 * Builds the preview widget without showing it and checks its labels and layout. A caller sets
 * item and then calls buildView, which fills the application row at once, while the text and its
 * count arrive from a worker and are announced by isContentReady. Labels that depend on the
 * content may only be read after that wait.
 */
#include "MenuTestKit.h"
#include "Tools.h"

#include "menus/preview/Preview.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A clip in no named list counts as history and gets the variant without a trigger row, whose
// triggerValueLabel stays null, so code must check hasTriggerRow before using the label. No clip
// at all gives the variant with the row. The caller owns the returned widget.
TEST(PreviewView, HistoryClipsGetTheViewWithoutATriggerRow)
{
    MenuTestKit kit;
    std::unique_ptr<Preview> history(
        makePreviewFor(makeClip(textDictionary(QStringLiteral("x"))), kit.services.get()));
    EXPECT_FALSE(history->hasTriggerRow());
    EXPECT_EQ(history->triggerValueLabel, nullptr);
    std::unique_ptr<Preview> work(makePreviewFor(
        makeClip(textDictionary(QStringLiteral("x")), QStringLiteral("Work")), kit.services.get()));
    EXPECT_TRUE(work->hasTriggerRow());
    std::unique_ptr<Preview> none(makePreviewFor(std::nullopt, kit.services.get()));
    EXPECT_TRUE(none->hasTriggerRow());
}

TEST(PreviewView, ShowsTextAsTextAndFillsItsRows)
{
    MenuTestKit kit;
    Clip clip =
        makeClip(textDictionary(QStringLiteral("<b>not bold</b> &amp;")), QStringLiteral("Work"));
    clip.appName = QStringLiteral("kate");
    clip.trigger = QStringLiteral(";t");
    Preview preview(kit.services.get());
    preview.item = clip;
    preview.buildView();
    // Checked before the wait: this row does not depend on the worker.
    EXPECT_EQ(preview.applicationValueLabel->text(), QStringLiteral("kate"));
    ASSERT_TRUE(waitFor([&] { return preview.isContentReady(); }, 3000));
    EXPECT_EQ(preview.textView->text(), QStringLiteral("<b>not bold</b> &amp;"));
    EXPECT_EQ(preview.textView->textFormat(), Qt::PlainText);
    // Counts the raw characters, markup included: 15 for "<b>not bold</b>", 1 for the space and 5
    // for "&amp;".
    EXPECT_EQ(preview.charValueLabel->text(), QStringLiteral("21"));
    EXPECT_EQ(preview.triggerValueLabel->text(), QStringLiteral(";t"));
    EXPECT_FALSE(preview.timeDateValueLabel->text().isEmpty());
    // The preview was never shown, so isVisible would be false for any child. isVisibleTo asks
    // whether the picture would appear if the preview did.
    EXPECT_FALSE(preview.imageView->isVisibleTo(&preview));
}

// A clip stores the desktop-entry id of the application it came from; the
// preview names the application as its entry does, and keeps the stored
// name of one without an entry.
TEST(PreviewView, NamesTheApplicationAsItsDesktopEntryDoes)
{
    MenuTestKit kit;
    ApplicationInfo mousepad;
    mousepad.name = QStringLiteral("org.xfce.mousepad");
    // The desktop-entry id ends in ".desktop" while the clip stores the name without it; the
    // lookup has to match "org.xfce.mousepad" to this entry.
    mousepad.appId = QStringLiteral("org.xfce.mousepad.desktop");
    mousepad.url = QStringLiteral("/usr/share/applications/org.xfce.mousepad.desktop");
    mousepad.displayName = QStringLiteral("Mousepad");
    kit.desktopApps.setInstalledApplications({mousepad});
    for (const auto& [stored, shown] :
         {std::pair{QStringLiteral("org.xfce.mousepad"), QStringLiteral("Mousepad")},
          std::pair{QStringLiteral("XTerm"), QStringLiteral("XTerm")}}) {
        Clip clip = makeClip(textDictionary(QStringLiteral("x")));
        clip.appName = stored;
        Preview preview(kit.services.get());
        preview.item = clip;
        preview.buildView();
        EXPECT_EQ(preview.applicationValueLabel->text(), shown);
        // Also once the content has been read on the worker.
        ASSERT_TRUE(waitFor([&] { return preview.isContentReady(); }, 3000));
        // Filling in the worker's content must not put the stored id back in place of the display
        // name.
        EXPECT_EQ(preview.applicationValueLabel->text(), shown);
    }
}

// Made without services or a clip: buildView still creates the views, so isLoaded is true, but no
// reading starts and isContentReady stays false. Code waiting for readiness must not wait on such
// a preview.
TEST(PreviewView, WithoutAClipTheLayoutStaysAsItIs)
{
    Preview preview;
    preview.buildView();
    EXPECT_TRUE(preview.isLoaded());
    EXPECT_FALSE(preview.isContentReady());
    EXPECT_TRUE(preview.textView->text().isEmpty());
}

} // namespace
