/*
 * Calls the mouse and command methods of a row's view directly, with no real pointer, and checks
 * what comes out at the other end. The helper puts a row into the fixture's menu; the view then
 * turns a press or command into a service hook, a desktop request or an alert, which the kit
 * records for the test to read. Those records add up over a test, so tests that act more than once
 * clear them in between. Some tests put their own lambda in place of a hook to see the arguments
 * it is given.
 */
#include "MenuTestKit.h"
#include "Tools.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowView.h"
#include "menus/preview/PopupFrame.h"
#include "menus/tray/SubMenu.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

// The menu is declared after the kit and so is destroyed before it. The rows have the menu as
// their parent and refer to the kit's services, so this order must stay.
class PasteMenuRowView : public ::testing::Test {
protected:
    MenuTestKit kit;
    QMenu menu;

    PopupClipRow* add(const ClipDictionary& dictionary, const QString& category,
                      const QString& clipText)
    {
        // Category and clipText are filled in before the row is constructed, because the row
        // decides its kind and title from the clip at that point.
        Clip clip = makeClip(dictionary);
        clip.category = category;
        clip.clipText = clipText;
        auto* item = new PopupClipRow(clip, 0, 0, *kit.services, &menu);
        menu.addAction(item);
        return item;
    }
};

TEST_F(PasteMenuRowView, ClicksByModifier)
{
    // Sixty characters are more than the 40 a title holds, so pasting the title by mistake would
    // give a different string.
    const QString longText = QString(60, QLatin1Char('l'));
    PopupClipRow* item = add(textDictionary(longText), QStringLiteral("Text"), longText);
    PopupClipRowView* view = item->menuItemView();
    // The expected call is written as the kit records it: the hook's name, a space, then its
    // arguments.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        QString call;
    };
    for (const Case& c :
         {Case{Qt::NoModifier, QStringLiteral("pasteClipFromMenu Text")},
          Case{Qt::ShiftModifier | Qt::ControlModifier, QStringLiteral("pasteClipFromMenu Text")},
          // Shift on a text row pastes.
          Case{Qt::ShiftModifier, QStringLiteral("pasteClipFromMenu Text")},
          // Ctrl pastes the whole text, not the 40-character title.
          Case{Qt::ControlModifier, QStringLiteral("pastePlainText ") + longText},
          Case{Qt::AltModifier, QStringLiteral("openClipInManager History 2024-05-06T07:08:09")}}) {
        // The same row is pressed for every case, so the record is emptied first and must then
        // hold exactly one call.
        kit.calls.clear();
        view->mousePressed(c.modifiers);
        // This has to stop the test on failure, as first() must not be called on an empty list.
        ASSERT_EQ(kit.calls.size(), 1);
        EXPECT_EQ(kit.calls.first(), c.call);
    }
}

TEST_F(PasteMenuRowView, CtrlClickPastesTheWholeTextNotItsMarkupOrTheShownTitle)
{
    struct Case {
        const char* name;
        ClipDictionary dictionary;
        QString expected;
        QString category = QStringLiteral("Text");
    };
    // A link row shows at most 500 characters of its link.
    const QString longLink =
        QStringLiteral("https://example.org/") + QString(600, QLatin1Char('p'));
    // The link is 20 + 600 = 620 characters, past the 500 a link row shows, so the paste must come
    // from the row's data. The RTF and HTML cases have no string data, and their markup must not
    // reach the paste.
    const QList<Case> cases{
        {"link",
         {{QString(ClipboardType::URL), longLink.toUtf8()}},
         longLink,
         QStringLiteral("URL")},
        // A copy from a web document with a picture: titled by what it holds,
        // its text is still pasted.
        {"web document",
         {{QString(ClipboardType::WebCustomData), QByteArrayLiteral("x")},
          {QString(ClipboardType::HTML), QByteArrayLiteral("<p>Words <img src=\"a.png\"></p>")},
          {QString(ClipboardType::String), QByteArrayLiteral("Words of the document")}},
         QStringLiteral("Words of the document")},
        {"rtf",
         {{QString(ClipboardType::RTF), QByteArrayLiteral("{\\rtf1\\ansi {\\b Bold} words}")}},
         QStringLiteral("Bold words")},
        {"html",
         {{QString(ClipboardType::HTML),
           QByteArrayLiteral("<html><body><p>Some <b>bold</b> &amp; more</p></body></html>")}},
         QStringLiteral("Some bold & more")},
    };
    for (const Case& c : cases) {
        // The expected text serves as the clip's clipText as well.
        PopupClipRow* item = add(c.dictionary, c.category, c.expected);
        ASSERT_TRUE(item->isValidClip) << c.name;
        kit.calls.clear();
        item->menuItemView()->mousePressed(Qt::ControlModifier);
        ASSERT_EQ(kit.calls.size(), 1) << c.name;
        // Trimming lets the text differ in white space at its ends, such as a final line break.
        EXPECT_EQ(kit.calls.first().trimmed().toStdString(),
                  QString(QStringLiteral("pastePlainText ") + c.expected).toStdString())
            << c.name;
    }
}

TEST_F(PasteMenuRowView, ShiftClickOnALinkRowOpensOnlyAWebLink)
{
    PopupClipRow* web = add({{QString(ClipboardType::URL), "https://example.org/x"}},
                            QStringLiteral("URL"), QString());
    web->menuItemView()->mousePressed(Qt::ShiftModifier);
    EXPECT_EQ(kit.desktopApps.requests(), QStringList{QStringLiteral("url https://example.org/x")});
    // Without this the first link's request would still be listed when the local link is checked.
    kit.desktopApps.clearRequests();
    PopupClipRow* local = add({{QString(ClipboardType::URL), "file:///etc/passwd"}},
                              QStringLiteral("URL"), QString());
    local->menuItemView()->mousePressed(Qt::ShiftModifier);
    EXPECT_TRUE(kit.desktopApps.requests().isEmpty());
    // The calls are not cleared in this test, so this covers both clicks: neither the opened link
    // nor the refused one falls back to a paste.
    EXPECT_TRUE(kit.calls.isEmpty());
}

// The test first waits until the row has a preview to show; otherwise finding no popover would
// prove nothing about the pointer or the Shift key.
TEST_F(PasteMenuRowView, PreviewShowsOnlyWhileThePointerRestsOnTheRow)
{
    PopupClipRow* item =
        add({{QString(ClipboardType::PNG), pngBytes(50, 50)}}, QStringLiteral("Image"), QString());
    PopupClipRowView* view = item->menuItemView();
    view->show();
    // The picture is decoded on a worker; its preview is ready after that.
    ASSERT_TRUE(waitFor([&] { return view->isShowImgPreview; }, 5000));
    // Leaving within 0.2 s shows nothing.
    view->mouseEntered(Qt::ShiftModifier);
    view->mouseExited();
    // The condition never holds, so this is a plain wait of 400 ms, twice the delay of 0.2 s, in
    // which a preview that was still pending would appear.
    waitFor([] { return false; }, 400);
    EXPECT_FALSE(view->popover()->isShown());
    // Without Shift no preview is asked for.
    view->mouseEntered(Qt::NoModifier);
    waitFor([] { return false; }, 400);
    EXPECT_FALSE(view->popover()->isShown());
}

TEST_F(PasteMenuRowView, ContextSubmenuIsBuiltOnceWhileAttached)
{
    int builds = 0;
    // The lambda refers to a local counter, so the hook may only run while this test's body does.
    kit.services->hooks.buildActionMenu = [&](QMenu* target, const ClipActionTarget& clip) {
        ++builds;
        target->addAction(clip.clipAttr);
    };
    PopupClipRow* item = add(textDictionary(QStringLiteral("hello")), QStringLiteral("Text"),
                             QStringLiteral("hello"));
    item->menuItemView()->rightMousePressed();
    auto* submenu = qobject_cast<SubMenu*>(item->menu());
    ASSERT_TRUE(submenu);
    QStringList titles;
    for (QAction* action : submenu->actions())
        titles << action->text();
    // The hook adds only the first entry, from the clip's clipAttr; the row adds Delete itself.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("hello"), QStringLiteral("Delete")}));
    // A second press while the submenu is attached must reuse it, so the counter stays at 1.
    item->menuItemView()->rightMousePressed();
    EXPECT_EQ(builds, 1);
    // Entering the row plainly detaches it again.
    item->menuItemView()->mouseEntered(Qt::NoModifier);
    EXPECT_EQ(item->menu(), nullptr);
}

TEST_F(PasteMenuRowView, ContextSubmenuNamesTheClipsOwnSet)
{
    QStringList sets;
    kit.services->hooks.buildActionMenu = [&](QMenu*, const ClipActionTarget& clip) {
        sets << clip.clipSetName;
    };
    // Both rows get the same index and set number, so only the clip's own set can account for the
    // two names.
    for (const QString& set : {QStringLiteral("History"), QStringLiteral("Work")}) {
        Clip clip = makeClip(textDictionary(QStringLiteral("x")), set, 7);
        clip.clipText = QStringLiteral("x");
        auto* item = new PopupClipRow(clip, 0, 2, *kit.services, &menu);
        ASSERT_TRUE(item->isValidClip) << set.toStdString();
        menu.addAction(item);
        item->menuItemView()->rightMousePressed();
    }
    EXPECT_EQ(sets, (QStringList{QStringLiteral("History"), QStringLiteral("Work")}));
}

// The fixture gives the services no store, so the command can't delete anything and must tell the
// user with a single alert.
TEST_F(PasteMenuRowView, DeleteWithoutAStoreShowsTheError)
{
    PopupClipRow* item =
        add(textDictionary(QStringLiteral("x")), QStringLiteral("Text"), QStringLiteral("x"));
    item->menuItemView()->deleteClicked();
    ASSERT_EQ(kit.alerts.requests.size(), 1);
    EXPECT_EQ(kit.alerts.requests.first().messageText, QStringLiteral("Error"));
    EXPECT_EQ(kit.alerts.requests.first().informativeText,
              QStringLiteral("There is something wrong. Cannot delete this item."));
}

} // namespace

namespace {

TEST_F(PasteMenuRowView, OtherCommandsReachTheEditorAndTheClipManager)
{
    QStringList edited;
    // This replaces the kit's own hook, so the text lands in the local list, while the clip
    // manager call below is still recorded by the kit.
    kit.services->hooks.openInTextEdit = [&](const QString& text) { edited << text; };
    PopupClipRow* item = add(textDictionary(QStringLiteral("whole text")), QStringLiteral("Text"),
                             QStringLiteral("whole text"));
    item->menuItemView()->openInTextEditClicked();
    EXPECT_EQ(edited, QStringList{QStringLiteral("whole text")});
    item->menuItemView()->openInClipManagerClicked();
    // The clip is named by its set and its time, the same call an Alt press on the row makes.
    EXPECT_EQ(kit.calls.last(), QStringLiteral("openClipInManager History 2024-05-06T07:08:09"));
}

} // namespace
