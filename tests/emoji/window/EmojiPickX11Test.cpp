// A pick as the user makes it: a real GTK entry has the focus, the picker
// takes it for the search, real mouse clicks (xdotool) choose the emoji, and
// the engine pastes through the real X11 clipboard and keyboard.

#include "tests/clipboard/engine/EngineTestSupport.h"

#include "GtkEntry.h"
#include "TextCase.h"
#include "Tools.h"
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/window/EmojiGridModel.h"
#include "emoji/window/EmojiGridView.h"
#include "emoji/window/EmojiWindow.h"
#include "emoji/window/HoverButton.h"
#include "emoji/window/SkinTonePopup.h"
#include "foundation/controls/SearchField.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/applications/X11DesktopApplications.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class EmojiPickX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        engine = std::make_unique<RealEngine>(folder.filePath(QStringLiteral("Store")),
                                              folder.filePath(QStringLiteral("settings.plist")));
        ASSERT_TRUE(engine->isValid());
        frequent = std::make_unique<FrequentEmojiDB>(*engine->settings);
    }
    void TearDown() override
    {
        picker.reset();
        engine.reset();
    }

    // The entry has the focus; then the picker takes it, as the hot key
    // opens it.
    void openOver(GtkEntry& entry)
    {
        ASSERT_TRUE(entry.waitUntilReady());
        ASSERT_TRUE(waitFor(
            [&] {
                const auto front = desktopApps.frontmostApplication();
                return front && front->pid == entry.processId();
            },
            10000));
        EmojiPickerServices services{*engine->settings, desktopApps, *engine->alert};
        services.pasteEmoji = [this](const QString& emoji) {
            return engine->clipboard->pasteEmoji(emoji);
        };
        services.frequentEmoji = frequent.get();
        picker = std::make_unique<EmojiWindow>(services);
        picker->showWindow();
        picker->resetSearchField();
        ASSERT_TRUE(waitFor(
            [&] {
                return QGuiApplication::focusWindow() == picker->windowHandle() &&
                       picker->customSearchField->hasFocus() &&
                       !picker->customSearchField->isAnimating();
            },
            10000));
    }
    // Clicks (count times) at a point of a widget with the real mouse.
    static void clickAt(QWidget* widget, const QPoint& point, int count = 1)
    {
        const QPoint global = widget->mapToGlobal(point);
        xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                 QString::number(global.y())});
        waitFor([] { return false; }, 100);
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
                 QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }
    static bool xdotool(const QStringList& arguments)
    {
        return runTool(QStringLiteral("xdotool"), arguments).exitCode == 0;
    }
    QModelIndex firstFound() const
    {
        return picker->gridModel->index(0, 0, picker->gridModel->index(0, 0));
    }

    QTemporaryDir folder;
    std::unique_ptr<RealEngine> engine;
    X11DesktopApplications desktopApps;
    std::unique_ptr<FrequentEmojiDB> frequent;
    std::unique_ptr<EmojiWindow> picker;
};

} // namespace

TEST_F(EmojiPickX11, ASkinToneClickPutsExactlyThatSequenceIntoTheEntry)
{
    engine->settings->setBool(DefaultsKey::EmojiClipImmediately, true);
    GtkEntry entry(QStringLiteral("tessarine-emoji-entry"));
    openOver(entry);
    // Typed with the keyboard into the search field.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
             QStringLiteral("thumbs")});
    ASSERT_TRUE(waitFor(
        [&] {
            return picker->customSearchField->text() == q("thumbs") &&
                   picker->gridModel->rowCount() == 1 &&
                   picker->gridModel->sections().first().emoji.size() == 2;
        },
        10000))
        << picker->customSearchField->text().toStdString();
    const QModelIndex thumbsUp = firstFound();
    ASSERT_EQ(picker->gridModel->emojiAt(thumbsUp)->metadata, q("thumbs up"));
    clickAt(picker->collectionView->viewport(),
            picker->collectionView->visualRect(thumbsUp).center());
    ASSERT_TRUE(waitFor([&] { return picker->popover->isVisible(); }, 5000));
    ASSERT_EQ(picker->popover->buttons().size(), 6);

    HoverButton* tone = picker->popover->buttons().at(4); // medium-dark
    const QString toned = tone->emoji().string;
    clickAt(tone, tone->rect().center());
    EXPECT_TRUE(waitFor([&] { return entry.text() == toned; }, 10000))
        << entry.text().toStdString() << " keys " << entry.keys().join(u',').toStdString();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_FALSE(picker->popover->isVisible());
    ASSERT_FALSE(frequent->load().isEmpty());
    EXPECT_EQ(frequent->load().first().string, toned);
    // Pasted, not captured as a clip.
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(engine->textsOf(QStringLiteral("History")).contains(toned));
}

TEST_F(EmojiPickX11, WithTheSettingOffADoubleClickLeavesTheEmojiAsClipZero)
{
    engine->clipboard->startWatching();
    GtkEntry entry(QStringLiteral("tessarine-emoji-entry"), QStringLiteral("before"));
    openOver(entry);
    // An emoji with skin tones: the first click opens its pop-up, which takes
    // the mouse; the second still picks the emoji itself.
    picker->customSearchField->setText(q("thumbs up"));
    const QModelIndex thumbsUp = firstFound();
    ASSERT_TRUE(thumbsUp.isValid());
    const QString emoji = picker->gridModel->emojiAt(thumbsUp)->string;
    ASSERT_FALSE(picker->gridModel->emojiAt(thumbsUp)->skinToneVariants.isEmpty());
    clickAt(picker->collectionView->viewport(),
            picker->collectionView->visualRect(thumbsUp).center(), 2);
    EXPECT_TRUE(waitFor(
        [&] {
            const QStringList history = engine->textsOf(QStringLiteral("History"));
            return !history.isEmpty() && history.first() == emoji;
        },
        10000));
    EXPECT_EQ(entry.text(), q("before"));
    EXPECT_FALSE(picker->popover->isVisible());
    // The first-use notice, after the pick.
    EXPECT_TRUE(waitFor([&] { return !engine->alerts.requests.isEmpty(); }, 5000));
    EXPECT_EQ(engine->alerts.requests.last().informativeText, q("Copied to clip 0."));
    EXPECT_TRUE(picker->isVisible());

    // A click well after the double click opens the pop-up, and a slow
    // second click on the cell only closes it again.
    waitFor([] { return false; }, 700);
    clickAt(picker->collectionView->viewport(),
            picker->collectionView->visualRect(thumbsUp).center());
    ASSERT_TRUE(waitFor([&] { return picker->popover->isVisible(); }, 5000));
    waitFor([] { return false; }, 700);
    clickAt(picker->collectionView->viewport(),
            picker->collectionView->visualRect(thumbsUp).center());
    EXPECT_TRUE(waitFor([&] { return !picker->popover->isVisible(); }, 5000));
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(picker->popover->isVisible());
}
