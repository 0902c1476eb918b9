// The clip manager's detail pane on a text too large to edit at ease
// (offscreen): the window opens without holding the GUI thread, the editor
// shows the start of the text read-only under a line that says so, and the
// whole stored clip stays as it was whatever happens to what is shown. A
// large clip whose text the editor does take whole is edited as any other.

#include "ClipManagerFixture.h"
#include "GuiStallMeter.h"

#include "clipmanager/content/ClipManagerView.h"
#include "clipmanager/detail/DetailColumn.h"
#include "clipmanager/editor/ClipTextEditor.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/controller/ClipStore.h"

#include <QLabel>
#include <QTest>

namespace {

const QString kString(ClipboardType::String);
const QString kHTML(ClipboardType::HTML);
const QString kNotice =
    QStringLiteral("This clip is too large to edit here: the first 100,000 characters are shown.");

// Base64-like text: lines of 76 characters, or one line.
QString base64Text(qsizetype characters, bool oneLine)
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString text;
    text.reserve(characters);
    for (qsizetype i = 0; text.size() < characters; ++i) {
        if (!oneLine && i % 77 == 76)
            text += QLatin1Char('\n');
        else
            text += alphabet.at((i * 7 + i / 13) % alphabet.size());
    }
    return text;
}

class LargeTextDetailTest : public ClipManagerFixture {
protected:
    std::unique_ptr<ClipManagerView> openView()
    {
        auto view = std::make_unique<ClipManagerView>(*services);
        view->resize(1000, 700);
        view->show();
        return view;
    }
    static ClipTextEditor* editorOf(const ClipManagerView& view)
    {
        return view.detailColumn()->editor();
    }
    static QString shown(const ClipManagerView& view)
    {
        return editorOf(view)->textView()->toPlainText();
    }
};

// The window opens on the newest clip of History. Before, its record decoded
// the whole text and the editor took it, laying it out on the GUI thread for
// seconds (minutes at 30 MB); a text on one line was the worst.
TEST_F(LargeTextDetailTest, ALargeTextShowsItsStartReadOnlyWithoutHoldingTheGuiThread)
{
    struct Case {
        const char* name;
        qsizetype characters;
        bool oneLine;
    };
    const QList<Case> cases{{"20 MB in lines", 20 * 1000 * 1000, false},
                            {"3 MB on one line", 3 * 1000 * 1000, true}};
    int minute = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = base64Text(c.characters, c.oneLine);
        const QByteArray utf8 = text.toUtf8();
        const Clip clip =
            addCapturedCopy(QStringLiteral("History"), ClipDictionary{{kString, utf8}}, minute++);
        // The processor time the GUI thread takes to decode the text once.
        const qint64 onceStart = GuiStallMeter::threadCpuNs();
        ASSERT_EQ(QString::fromUtf8(utf8).size(), text.size());
        const double onceMs = double(GuiStallMeter::threadCpuNs() - onceStart) / 1e6;

        GuiStallMeter meter;
        meter.start();
        const auto view = openView();
        ASSERT_EQ(view->state().selectedClip()->storeId, clip.id());
        ASSERT_TRUE(waitFor([&] { return shown(*view).size() == 100 * 1000; }, 60000))
            << shown(*view).size() << " characters shown";
        QTest::qWait(200);
        meter.stop();
        EXPECT_LT(meter.longestBusyMs(), std::max(onceMs * 4, 500.0))
            << "decoding the text once took the GUI thread " << onceMs << " ms";

        ClipTextEditor* editor = editorOf(*view);
        EXPECT_EQ(shown(*view), text.left(100 * 1000));
        EXPECT_TRUE(editor->textView()->isReadOnly());
        const QLabel* notice = editor->findChild<QLabel*>(QStringLiteral("PartNotice"));
        ASSERT_TRUE(notice);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(), kNotice);
        // The record holds none of the text beyond what the list shows.
        EXPECT_FALSE(view->state().selectedClip()->clipDict);
        EXPECT_FALSE(view->state().selectedClip()->clipAttr);
    }
}

// A part never goes back into the clip: not when the text is marked changed
// (dictation into it, a save asked for), not when the window closes. Save as
// File and the clip's data go by the whole stored clip.
TEST_F(LargeTextDetailTest, WhatIsShownOfALargeTextIsNeverStoredAsTheClip)
{
    const QString text = base64Text(3 * 1000 * 1000, false);
    const ClipDictionary data{{kString, text.toUtf8()}};
    const Clip large = addCapturedCopy(QStringLiteral("History"), data, 2);
    const Clip small = addText(QStringLiteral("History"), QStringLiteral("small"), 1);
    auto view = openView();
    ASSERT_TRUE(waitFor([&] { return shown(*view).size() == 100 * 1000; }, 60000));
    ASSERT_TRUE(view->state().editedText().part);

    view->state().setEditedText(
        EditedText{view->state().editedText().text.appendingPlain(QStringLiteral(" heard")), true,
                   view->state().editedText().part});
    view->actions().saveEditedText();
    EXPECT_EQ(store->clip(large.id())->clipDictionary(), data);
    EXPECT_TRUE(printed().join(u'\n').contains(QStringLiteral("too large to edit here")));

    ASSERT_TRUE(view->state().selectedClip()->storedData);
    EXPECT_EQ(view->state().selectedClip()->dictionary(), data);

    // Another clip, and the window's end.
    const QList<ManagerClip> listed = view->state().currentSelectedClipSet()->clipList;
    for (const ManagerClip& clip : listed)
        if (clip.storeId == small.id())
            view->actions().changeSelectedClip(clip);
    EXPECT_EQ(shown(*view), QStringLiteral("small"));
    EXPECT_FALSE(editorOf(*view)->textView()->isReadOnly());
    EXPECT_FALSE(editorOf(*view)->findChild<QLabel*>(QStringLiteral("PartNotice"))->isVisible());
    view->actions().saveOnDisappear();
    view.reset();
    EXPECT_EQ(store->clip(large.id())->clipDictionary(), data);
}

// A clip stored over a megabyte whose text the editor takes whole (a page's
// text with its HTML) is read on a worker and then edited and saved as any
// other.
TEST_F(LargeTextDetailTest, ALargeClipWhoseTextFitsIsEditedWholeOnceRead)
{
    const QString text = base64Text(400 * 1000, false);
    const QByteArray html = "<p>" + QByteArray(1500 * 1000, 'h') + "</p>";
    const Clip clip = addCapturedCopy(QStringLiteral("History"),
                                      ClipDictionary{{kString, text.toUtf8()}, {kHTML, html}}, 1);
    ASSERT_GT(clip.archiveSize(), 1024 * 1024);
    const auto view = openView();
    ASSERT_TRUE(waitFor([&] { return shown(*view) == text; }, 60000))
        << shown(*view).size() << " characters shown";
    ClipTextEditor* editor = editorOf(*view);
    EXPECT_FALSE(editor->textView()->isReadOnly());
    EXPECT_FALSE(editor->findChild<QLabel*>(QStringLiteral("PartNotice"))->isVisible());

    editor->textView()->setFocus();
    editor->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->textView(), QStringLiteral("!"));
    view->actions().saveEditedText();
    EXPECT_EQ(store->clip(clip.id())->clipDictionary().value(kString), (text + u'!').toUtf8());
}

} // namespace
