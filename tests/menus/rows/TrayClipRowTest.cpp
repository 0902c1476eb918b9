/*
 * Rows are built for sample clips in a real QMenu, then their labels, sizes, clicks and context
 * submenus are checked. The kit supplies the services a row needs and records what it does: hook
 * calls land as strings in kit.calls, and opened links in kit.desktopApps. Clicks are passed
 * straight to the view's handleClick, so no mouse event is needed. Pictures and the Ctrl+click
 * paste arrive later through the event loop, which is why those tests wait for them instead of
 * reading the result at once.
 */
#include "MenuTestKit.h"
#include "Tools.h"

#include "app/tray/MenuTags.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/SubMenu.h"

#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace {

class StatusRow : public ::testing::Test {
protected:
    // The menu is declared after the kit and so is destroyed before it, while the services given
    // to its rows still exist.
    MenuTestKit kit;
    QMenu menu;

    // A new row is made and added to the menu on each call, so a test may build several in one
    // menu. Callers keep no ownership of the pointer.
    TrayClipRow* row(const Clip& clip, int tag = 0)
    {
        auto* item = new TrayClipRow(clip, tag, *kit.services, &menu);
        menu.addAction(item);
        return item;
    }
};

TEST_F(StatusRow, TextRowShowsItsNumberAndText)
{
    Clip clip = makeClip(textDictionary(QStringLiteral("some text")));
    clip.title = QStringLiteral("stored title");
    TrayClipRow* item = row(clip, 12);
    ASSERT_TRUE(item->view());
    EXPECT_EQ(item->view()->hotkeyLabel(), QStringLiteral("12."));
    // A text row is 23 high, against 40 for a picture row; the width of 290 is the same for both.
    EXPECT_EQ(item->view()->sizeHint(), QSize(290, 23));
    // clipTitle is made from the clip's data, while title() returns the title stored with the
    // clip. The two texts differ here so that a mix-up shows.
    EXPECT_EQ(item->clipTitle, QStringLiteral("some text"));
    EXPECT_EQ(item->title(), QStringLiteral("stored title"));
    EXPECT_EQ(item->value, QStringLiteral("some text"));
    EXPECT_EQ(menuTag(item), 12);
    EXPECT_FALSE(item->isImage);
}

TEST_F(StatusRow, PictureRowGetsItsPictureFromAWorker)
{
    const ClipDictionary dictionary{{QString(ClipboardType::PNG), pngBytes(1000, 200)}};
    TrayClipRow* item = row(makeClip(dictionary), 1);
    EXPECT_TRUE(item->isImage);
    EXPECT_TRUE(item->isShowImgPreview);
    EXPECT_TRUE(item->clipTitle.isEmpty());
    // The height is asked for before the wait for the picture, so the row's size does not depend
    // on the decoded image.
    EXPECT_EQ(item->view()->sizeHint(), QSize(290, 40));
    ASSERT_TRUE(waitFor([&] { return !item->view()->picture().isNull(); }, 5000));
    EXPECT_EQ(item->view()->picture().size(), QSize(250, 50));

    // The setting is switched off after the first row was made, so a second row is built to see
    // its effect.
    kit.settings->setBool(DefaultsKey::ShowImageClipPreview, false);
    EXPECT_FALSE(row(makeClip(dictionary), 2)->isShowImgPreview);
}

TEST_F(StatusRow, TriggerTextsLeadTheRow)
{
    kit.settings->setBool(DefaultsKey::ShowClipTitlePreview, true);
    kit.settings->setBool(DefaultsKey::ShowClipTriggerPreview, true);
    Clip clip = makeClip(textDictionary(QStringLiteral("body")));
    clip.triggerTitle = QStringLiteral("abc");
    clip.trigger = QStringLiteral("xyz");
    TrayClipRow* item = row(clip);
    EXPECT_EQ(item->clipTitle, QStringLiteral("abc xyz body"));
    ASSERT_TRUE(item->previewTitle());
    // redStart is the index at which the trigger begins in the joined title: "abc" and one space
    // come before "xyz", hence 4.
    EXPECT_EQ(item->previewTitle()->redStart, 4);
}

TEST_F(StatusRow, FittedTitleStopsAtTheFirstLineOrTheWidth)
{
    // The line break itself is kept, so the title is cut after it and not before.
    EXPECT_EQ(row(makeClip(textDictionary(QStringLiteral("first\nsecond"))))->fittedTitle(),
              QStringLiteral("first\n"));
    const QString wide(400, QLatin1Char('w'));
    const QString fitted = row(makeClip(textDictionary(wide)))->fittedTitle();
    EXPECT_GT(fitted.size(), 0);
    EXPECT_LT(fitted.size(), 150);
    const QFontMetrics metrics(QApplication::font());
    // 290 is also the row's width, so a fitted title never runs past the row. The width is
    // measured with the application's font, since the number of letters that fit varies with it.
    EXPECT_LE(metrics.horizontalAdvance(fitted), 290);
    const ClipDictionary picture{{QString(ClipboardType::PNG), pngBytes(4, 4)}};
    EXPECT_TRUE(row(makeClip(picture))->fittedTitle().isEmpty());
}

TEST_F(StatusRow, FittedTitleKeepsCharactersWhole)
{
    // Thumbs up with a skin tone: four UTF-16 units, one character.
    const QString thumb = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    const QString fitted = row(makeClip(textDictionary(thumb.repeated(200))))->fittedTitle();
    // An empty title would also satisfy the comparison below, because repeating zero times gives
    // an empty string.
    ASSERT_GT(fitted.size(), 0);
    // Division by 4 rounds down, so a title cut inside a character is longer than the rebuilt one
    // and the comparison fails. With 10 units, for example, only 2 whole characters or 8 units are
    // rebuilt.
    EXPECT_TRUE(fitted == thumb.repeated(fitted.size() / 4)) << "UTF-16 units: " << fitted.size();
}

struct ClickCase {
    Qt::KeyboardModifiers modifiers;
    QString expectedCall; // prefix of the one hook call
};

TEST_F(StatusRow, ClicksByModifier)
{
    Clip clip = makeClip(textDictionary(QStringLiteral("https://example.org/page")));
    clip.category = QStringLiteral("URL");
    TrayClipRow* item = row(clip);
    const QList<ClickCase> cases{
        {Qt::NoModifier, QStringLiteral("queuePaste URL public.utf8-plain-text")},
        // Several modifiers count as none.
        {Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("queuePaste URL")},
        {Qt::AltModifier, QStringLiteral("openClipInManager History 2024-05-06T07:08:09")},
        {Qt::KeypadModifier, QStringLiteral("queuePaste URL")},
    };
    for (const ClickCase& c : cases) {
        // Each case expects exactly one call, so what the previous click recorded has to go first.
        kit.calls.clear();
        item->view()->handleClick(Qt::LeftButton, c.modifiers);
        // This must stop the test when nothing was recorded, as first() may not be used on an
        // empty list.
        ASSERT_EQ(kit.calls.size(), 1) << c.expectedCall.toStdString();
        EXPECT_TRUE(kit.calls.first().startsWith(c.expectedCall))
            << kit.calls.first().toStdString();
    }
}

TEST_F(StatusRow, CtrlClickPastesTheClipsWholeTextLater)
{
    // The text has 203 characters with blanks at both ends. A row's own text is trimmed and
    // shortened, so pasting that text instead of the clip's would be noticed.
    const QString text =
        QStringLiteral("  ") + QString(200, QLatin1Char('x')) + QStringLiteral("\n");
    TrayClipRow* item = row(makeClip(textDictionary(text)));
    item->view()->handleClick(Qt::LeftButton, Qt::ControlModifier);
    // Nothing may be pasted during the click itself; the call comes from a later turn of the event
    // loop.
    EXPECT_TRUE(kit.calls.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !kit.calls.isEmpty(); }, 3000));
    EXPECT_EQ(kit.calls.first(), QStringLiteral("pastePlainText ") + text);
}

TEST_F(StatusRow, ShiftClickOpensOnlyTheClipsOwnWebLink)
{
    struct Case {
        QString text;
        QString category;
        bool opens;
    };
    const QList<Case> cases{
        {QStringLiteral("https://example.org/a b"), QStringLiteral("URL"), true},
        {QStringLiteral("http://example.org"), QStringLiteral("Text"), true},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("URL"), false},
        {QStringLiteral("HTTP://example.org"), QStringLiteral("Text"), false},
        {QStringLiteral("javascript:alert(1)"), QStringLiteral("URL"), false}};
    for (const Case& c : cases) {
        kit.desktopApps.clearRequests();
        Clip clip = makeClip(textDictionary(c.text));
        clip.category = c.category;
        row(clip)->view()->handleClick(Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(kit.desktopApps.requests().size(), c.opens ? 1 : 0) << c.text.toStdString();
        // A Shift+click never falls back to pasting, not even when the text is no web link.
        EXPECT_TRUE(kit.calls.isEmpty());
    }
}

TEST_F(StatusRow, ClickOnARowWithoutDataDoesNothing)
{
    Clip clip;
    TrayClipRow* item = row(clip);
    item->view()->handleClick(Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(kit.calls.isEmpty());
}

TEST_F(StatusRow, ContextSubmenuHoldsTheActionsAndDelete)
{
    ClipActionTarget seen;
    // The hook stands in for the real builder of actions and keeps the target it was given. It has
    // to be set before the submenu is made, as the actions are asked for at that moment.
    kit.services->hooks.buildActionMenu = [&](QMenu* menu, const ClipActionTarget& target) {
        seen = target;
        menu->addAction(QStringLiteral("Uppercase"));
    };
    Clip clip = makeClip(textDictionary(QStringLiteral("whole text")), QStringLiteral("Work"));
    TrayClipRow* item = row(clip);
    SubMenu* submenu = item->makeContextSubmenu(&menu);
    QStringList titles;
    for (QAction* action : submenu->actions())
        titles << action->text();
    // Delete is added by the row itself, after whatever the hook has put in.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Uppercase"), QStringLiteral("Delete")}));
    EXPECT_EQ(seen.clipAttr, QStringLiteral("whole text"));
    EXPECT_EQ(seen.clipSetName, QStringLiteral("Work"));
    EXPECT_EQ(seen.clipCategory, QStringLiteral("Text"));
    // Building the submenu does not set this flag; showContextMenu does.
    EXPECT_FALSE(item->skipNextHighlight);

    Clip empty;
    // Without data the submenu stays empty: neither the hook's action nor Delete appears.
    EXPECT_TRUE(row(empty)->makeContextSubmenu(&menu)->actions().isEmpty());
}

// The SVG viewer of a row's actions gets the whole drawing: the row's own
// text is cut in the middle, which leaves no SVG to show.
TEST_F(StatusRow, AnSvgRowHandsItsWholeDrawingToItsActions)
{
    ClipActionTarget seen;
    kit.services->hooks.buildActionMenu = [&](QMenu*, const ClipActionTarget& target) {
        seen = target;
    };
    QString markup = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" "
                                    "height=\"300\">");
    // Twenty rectangles of about 48 characters each bring the markup close to 1000 characters, far
    // more than the 155 to which a row's text is cut.
    for (int i = 0; i < 20; ++i)
        markup +=
            QStringLiteral("<rect x=\"%1\" width=\"10\" height=\"300\" fill=\"red\"/>").arg(i * 20);
    markup += QStringLiteral("</svg>");
    const QByteArray data = markup.toUtf8();
    const struct {
        const char* name;
        ClipDictionary dictionary;
    } cases[] = {
        {"SVG markup copied as text", textDictionary(markup)},
        {"SVG data", {{QString(ClipboardType::Svg), data}}},
    };
    for (const auto& c : cases) {
        Clip clip = makeClip(c.dictionary);
        clip.category = QStringLiteral("SVG");
        // Cleared for each case, so that a hook which was not called cannot pass with the markup
        // left by the case before.
        seen = ClipActionTarget();
        row(clip)->makeContextSubmenu(&menu);
        EXPECT_EQ(seen.svgURL, markup) << c.name;
    }
}

// A PDF copied as data shows its first page on its row, fitted as a picture
// is, and its actions get that page.
TEST_F(StatusRow, APdfCopiedAsDataShowsItsFirstPage)
{
    QByteArray pdf;
    {
        // The PDF bytes are usable only after this block, when the painter and the writer have
        // finished the document.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(200, 400), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        painter.fillRect(painter.window(), Qt::blue);
    }
    Clip clip = makeClip({{QString(ClipboardType::PDF), pdf}});
    clip.category = QStringLiteral("Pdf");
    ClipActionTarget seen;
    kit.services->hooks.buildActionMenu = [&](QMenu*, const ClipActionTarget& target) {
        seen = target;
    };
    TrayClipRow* item = row(clip, 1);
    EXPECT_TRUE(item->isImage);
    EXPECT_EQ(item->view()->sizeHint(), QSize(290, 40));
    ASSERT_TRUE(waitFor([&] { return !item->view()->picture().isNull(); }, 5000));
    // The 200 x 400 page is scaled by 50/400, which is 1/8, giving 25 x 50.
    EXPECT_EQ(item->view()->picture().size(), QSize(25, 50));
    EXPECT_EQ(QColor(item->view()->picture().pixel(12, 25)), QColor(Qt::blue));
    item->makeContextSubmenu(&menu);
    // Decoded for an action that needs it, not to build the menu.
    EXPECT_TRUE(seen.mainImage.isNull());
    ASSERT_TRUE(seen.readMainImage);
    // The action gets the page at its full size, not the 25 x 50 picture made for the row.
    EXPECT_EQ(seen.readMainImage().size(), QSize(200, 400));
    EXPECT_EQ(seen.clipCategory, QStringLiteral("Pdf"));
}

TEST_F(StatusRow, CopyIsARowOfTheSameClipAndNumber)
{
    TrayClipRow* item = new TrayClipRow(makeClip(textDictionary(QStringLiteral("copied"))), 4,
                                        QColor(Qt::yellow), *kit.services, &menu);
    TrayClipRow* copy = item->copy(&menu);
    EXPECT_EQ(copy->tag(), 4);
    EXPECT_EQ(copy->clipTitle, QStringLiteral("copied"));
    EXPECT_EQ(copy->bgColor, QColor(Qt::yellow));
    // Number, title and colour are carried over, but the view is a widget of its own, because one
    // widget cannot stand in two rows.
    EXPECT_NE(copy->view(), item->view());
}

} // namespace

namespace {

TEST_F(StatusRow, ContextSubmenuFindsItsRowOnlyWhileTheRowExists)
{
    auto* item =
        new TrayClipRow(makeClip(textDictionary(QStringLiteral("x"))), 0, *kit.services, &menu);
    menu.addAction(item);
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(waitFor([&] { return menu.isVisible(); }, 2000));
    item->showContextMenu();
    // The pointer turns null if the submenu is deleted together with its row, so the lookup after
    // the delete never receives a dangling address.
    QPointer<QMenu> submenu = item->menu();
    ASSERT_TRUE(submenu);
    EXPECT_TRUE(item->skipNextHighlight);
    EXPECT_EQ(TrayClipRow::ownerOfSubmenu(submenu), item);
    // Deleting a QAction also takes it out of the menu that shows it, so the open menu keeps no
    // reference to the row.
    delete item;
    EXPECT_EQ(TrayClipRow::ownerOfSubmenu(submenu), nullptr);
    menu.hide();
}

} // namespace
