/*
 * Checks that wiring the editor hooks to a real store gives hooks that open a working clip editor
 * and build a clip view. Each test fills the store, wires a fresh set of hooks, reads a stored
 * clip back as a manager record, turns that into view data and passes it to a hook. The editor
 * test then saves an edit and reads the store again, so the result is judged by what was stored
 * and not only by what the widget shows.
 */
#include "composition/ClipEditorsWiring.h"

#include "clipmanager/editor/ClipTextEditor.h"
#include "clipmanager/viewers/ClipEditorHooks.h"
#include "editors/clipeditor/ClipEditor.h"
#include "editors/clipview/ClipView.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "store/model/Clip.h"

#include "StoreTestFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>

namespace {

class ClipEditorsWiring : public StoreTestFixture {
protected:
    // The set must hold exactly one clip, since only the front one is converted. If the conversion
    // yields nothing, the failure is recorded and a sample clip is returned, so the caller still
    // has a record to work with.
    ManagerClip recordOf(const QString& setName)
    {
        const std::vector<Clip> clips = clipsOf(setName);
        EXPECT_EQ(clips.size(), 1u);
        std::optional<ManagerClip> record = ManagerClip::fromClip(clips.front(), setName, 0, {});
        EXPECT_TRUE(record);
        return record.value_or(ManagerClip::sampleClip());
    }

    QString storedText(const QString& setName)
    {
        return QString::fromUtf8(
            clipsOf(setName).front().clipDictionary().value(QString(ClipboardType::String)));
    }
};

// The clip manager hands over a clip of one of its sets; the editor opened
// through the hook writes into that stored clip, and not into a clip of the
// same content in another set.
TEST_F(ClipEditorsWiring, TheEditorOpenedForAClipWritesIntoThatStoredClip)
{
    ASSERT_TRUE(store->addClipSet(QStringLiteral("Work")));
    store->addClip(textCopy(QStringLiteral("Same words")));
    // Both sets now hold the same text, so a save that looked the clip up by content could change
    // the wrong one.
    store->addClipToClipSet(textCopy(QStringLiteral("Same words"), QStringLiteral("Work")));
    ClipEditorHooks hooks;
    wireClipEditors(hooks, *store, nullptr);
    ASSERT_TRUE(hooks.openClipEditor);

    const ManagerClip record = recordOf(QStringLiteral("Work"));
    const ClipViewData data = clipViewData(record);
    EXPECT_EQ(data.clipId, record.storeId);
    EXPECT_EQ(data.clipSetName, QStringLiteral("Work"));
    EXPECT_EQ(data.createdDate, record.creationDate);

    // The editor deletes itself on close; the guarded pointer turns null then, which the last
    // check relies on.
    QPointer<QWidget> window = hooks.openClipEditor(data);
    auto* editor = qobject_cast<ClipEditor*>(window.data());
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(editor->editedText(), QStringLiteral("Same words"));

    QTextCursor cursor(editor->textView()->textView()->document());
    // With the whole document selected, the insertion replaces the old text instead of adding to
    // it.
    cursor.select(QTextCursor::Document);
    cursor.insertText(QStringLiteral("Edited in Work"));
    editor->saveBtnTapped();
    EXPECT_EQ(storedText(QStringLiteral("Work")), QStringLiteral("Edited in Work"));
    EXPECT_EQ(storedText(QStringLiteral("History")), QStringLiteral("Same words"));

    editor->close();
    // Closing only schedules the deletion, and no event loop runs here, so the pending delete is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ClipEditorsWiring, TheClipViewDecodesTheClipForItsParent)
{
    store->addClip(textCopy(QStringLiteral("A few words to show")));
    ClipEditorHooks hooks;
    wireClipEditors(hooks, *store, nullptr);
    ASSERT_TRUE(hooks.makeClipView);

    // As the parent, the host destroys the view when the test ends.
    QWidget host;
    auto* view = qobject_cast<ClipView*>(
        hooks.makeClipView(clipViewData(recordOf(QStringLiteral("History"))), &host));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parent(), &host);
    EXPECT_EQ(view->clipTitle, QStringLiteral("A few words to show"));
    EXPECT_EQ(view->menuType, int(ClipView::Text));
    EXPECT_EQ(view->mainImage.size(),
              QSize(ClipView::kTextPictureSide, ClipView::kTextPictureSide));
}

} // namespace
