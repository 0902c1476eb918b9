/*
 * Drives three kinds of window as a user would, by clicks, key presses and resizing, and checks
 * their geometry, texts and effects. What a window would do to the rest of the program ends in
 * callbacks: the note fixture records copied text and opened settings, and the resize fixture
 * records each requested size and chooses whether it succeeds. Alerts go to a fake presenter that
 * takes its answers from a queue, so an answer must be queued before the action that asks. Notes
 * and pinned clips delete themselves when closed, which is why guarded pointers follow them.
 */
#include "editors/note/NoteShortcuts.h"
#include "editors/note/NoteTitleBar.h"
#include "editors/note/NoteWindow.h"
#include "editors/pin/PinWindow.h"
#include "editors/resize/ResizeImageWindow.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Holds what the notes depend on and keeps track of every note a test opens, so that none outlives
// the alert and the callbacks it was given.
class NoteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("s.plist")));
        alert = std::make_unique<Alert>(&presenter, settings.get());
    }

    // Both callbacks write into the fixture, so a note may not live longer than the test object.
    NoteWindow* open()
    {
        NoteWindowServices services{*alert};
        services.copyText = [this](const QString& text) { copied << text; };
        services.openSettings = [this] { ++settingsOpened; };
        NoteWindow* note = NoteWindow::open(services);
        notes << note;
        return note;
    }

    void TearDown() override
    {
        // A note that was closed and deleted has left a null pointer here, and deleting null does
        // nothing. This runs before the fixture's members are destroyed, while the callbacks are
        // still valid.
        for (const QPointer<NoteWindow>& note : notes)
            delete note.data();
    }

    QTemporaryDir folder;
    // Settings and presenter are declared before the alert that points to them, so the alert is
    // destroyed first.
    std::unique_ptr<Settings> settings;
    FakeAlertPresenter presenter;
    std::unique_ptr<Alert> alert;
    QStringList copied;
    int settingsOpened = 0;
    QList<QPointer<NoteWindow>> notes;
};

TEST_F(NoteWindowTest, IsAYellowFramelessNoteInFrontTitledWithItsTime)
{
    NoteWindow* note = open();
    EXPECT_TRUE(note->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(note->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(note->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(note->size(), QSize(350, 250));
    EXPECT_EQ(note->minimumSize(), QSize(100, 50));
    EXPECT_TRUE(note->windowTitle().startsWith(QStringLiteral("Jotlet Note - ")));
    EXPECT_EQ(note->titleBar()->titleLabel()->text(), note->windowTitle());
    EXPECT_EQ(note->titleBar()->geometry(), QRect(0, 0, 350, 15));
    // The text fills what the 15 pixel bar and a left margin of 5 leave over: 350 - 5 = 345 wide
    // and 250 - 15 = 235 high.
    EXPECT_EQ(note->textView()->geometry(), QRect(5, 15, 345, 235));
    const QImage shot = note->grab().toImage();
    // This point lies in the text area and the next one in the title bar, whose rows end at 14.
    EXPECT_EQ(shot.pixel(200, 200), QColor::fromRgbF(1.0, 0.97, 0.55).rgb());
    EXPECT_EQ(shot.pixel(100, 2), QColor::fromRgbF(0.95, 0.8, 0.1).rgb());

    // Any number at once, each its own window.
    NoteWindow* second = open();
    EXPECT_NE(second, note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(NoteWindowTest, TheTitleUsesTheDatePatternWithAnAmPmMarker)
{
    const QDateTime afternoon(QDate(2026, 3, 4), QTime(15, 7));
    // The expected title is built with the same pattern and no fixed locale, so the check holds on
    // a machine in any language.
    EXPECT_EQ(NoteWindow::titleFor(afternoon),
              QStringLiteral("Jotlet Note - ") +
                  DateFormatter(QStringLiteral("MMM d, yyyy h:mm a")).format(afternoon));
    // The literal below needs a fixed locale. The system's time zone keeps the local 15:07
    // unshifted, which reads as 3:07 PM.
    DateFormatter english(QStringLiteral("MMM d, yyyy h:mm a"), QStringLiteral("en_US"),
                          QTimeZone::systemTimeZone());
    EXPECT_EQ(english.format(afternoon), QStringLiteral("Mar 4, 2026 3:07 PM"));
}

TEST_F(NoteWindowTest, ShrinkingKeepsTheTitleBarOnTop)
{
    NoteWindow* note = open();
    // This is the minimum size, the tightest case for the layout.
    note->resize(100, 50);
    NoteTitleBar* bar = note->titleBar();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 100, 15));
    // Save and settings keep their distance from the right edge, at 65 and 78 here, while close
    // stays 8 from the left.
    EXPECT_EQ(bar->saveButton()->geometry().x(), 100 - 35);
    EXPECT_EQ(bar->settingsButton()->geometry().x(), 100 - 22);
    EXPECT_EQ(bar->closeButton()->geometry().x(), 8);
    // The same margins as at full size: 100 - 5 = 95 and 50 - 15 = 35.
    EXPECT_EQ(note->textView()->geometry(), QRect(5, 15, 95, 35));
}

TEST_F(NoteWindowTest, SavingAsksThenCopiesThePlainText)
{
    NoteWindow* note = open();
    // Empty: the error, nothing copied.
    note->titleBar()->saveButton()->click();
    // The count is asserted first because the next lines index into the list.
    ASSERT_EQ(presenter.requests.size(), 1);
    EXPECT_EQ(presenter.requests[0].messageText, QStringLiteral("Error"));
    EXPECT_EQ(presenter.requests[0].informativeText,
              QStringLiteral("Unable to save because the text is empty."));
    // The alert belongs to this note, which matters when several are open.
    EXPECT_EQ(presenter.requests[0].window.data(), static_cast<QWidget*>(note));
    EXPECT_TRUE(copied.isEmpty());

    // Spaces are a note; "OK" copies it and the note stays open.
    note->textView()->setPlainText(QStringLiteral("   "));
    // Answers are positions in the button list, so 0 is "OK" and 1 is "Cancel". It is queued first
    // because the alert takes it during saveNote().
    presenter.queueAnswer(0);
    note->saveNote();
    ASSERT_EQ(presenter.requests.size(), 2);
    const AlertRequest& confirm = presenter.requests[1];
    // A short title for the title bar; the question in the box.
    EXPECT_EQ(confirm.messageText, QStringLiteral("Save Note?"));
    EXPECT_EQ(confirm.informativeText,
              QStringLiteral("Save this Jotlet Note to Clip 0 in the Tessarine History?"));
    EXPECT_EQ(confirm.window.data(), static_cast<QWidget*>(note));
    EXPECT_EQ(confirm.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    // The same key is looked up in the settings further down, where a ticked box has to be stored
    // under it.
    EXPECT_EQ(confirm.suppressionKey, QStringLiteral("#SCHistoryJLT#NOTE"));
    EXPECT_EQ(confirm.suppressionTitle,
              QStringLiteral("To never see this alert again click the checkbox"));
    EXPECT_EQ(copied, QStringList{QStringLiteral("   ")});
    EXPECT_TRUE(note->isVisible());

    // Formatting is not saved.
    note->textView()->setHtml(QStringLiteral("<b>bold</b> note"));
    // Cancel with the box ticked: nothing now, and no question from now on.
    presenter.queueAnswer(1, true);
    // The tick is remembered even though the answer was Cancel, so the two are independent.
    note->saveNote();
    EXPECT_EQ(copied.size(), 1);
    EXPECT_TRUE(settings->boolForKey(QStringLiteral("#SCHistoryJLT#NOTE")));
    // No answer is queued, because none is asked for. The requests stay at three (the error and
    // two questions), and a silenced question counts as a yes.
    note->saveNote();
    EXPECT_EQ(presenter.requests.size(), 3);
    EXPECT_EQ(copied.last(), QStringLiteral("bold note"));

    note->titleBar()->settingsButton()->click();
    EXPECT_EQ(settingsOpened, 1);
}

TEST_F(NoteWindowTest, CtrlAmongTheModifiersIsAnEditingKey)
{
    // An empty action means the key is not a note shortcut and yields no editing command.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int key;
        std::optional<EditorAction> action;
    };
    // Extra modifiers beside Ctrl change nothing, except that Shift turns Z from undo into redo.
    // Without Ctrl there is no action, even for a letter that has one.
    const Case cases[] = {
        {Qt::ControlModifier, Qt::Key_C, EditorAction::copy},
        {Qt::ControlModifier | Qt::AltModifier, Qt::Key_C, EditorAction::copy},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, EditorAction::redo},
        {Qt::ControlModifier, Qt::Key_Z, EditorAction::undo},
        {Qt::ControlModifier | Qt::MetaModifier, Qt::Key_X, EditorAction::cut},
        {Qt::ControlModifier, Qt::Key_V, EditorAction::paste},
        {Qt::ControlModifier, Qt::Key_A, EditorAction::selectAll},
        {Qt::ControlModifier, Qt::Key_B, std::nullopt},
        {Qt::AltModifier, Qt::Key_C, std::nullopt},
        {Qt::NoModifier, Qt::Key_A, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(noteShortcut(c.modifiers, c.key), c.action) << c.key;

    NoteWindow* note = open();
    note->textView()->setPlainText(QStringLiteral("all of it"));
    // Ctrl+Alt+A is not a select-all of Qt's own, so a full selection shows that the note's rule
    // is applied to real key events.
    QTest::keyClick(note->textView(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(note->textView()->textCursor().selectedText(), QStringLiteral("all of it"));
    QTest::keyClick(note->textView(), Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(note->textView()->toPlainText().isEmpty());
    // One undo brings back the whole cut text.
    QTest::keyClick(note->textView(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->textView()->toPlainText(), QStringLiteral("all of it"));
}

// Without the pointer: Ctrl+Tab goes from the text to the title bar's
// buttons (Tab types a tab there) and Tab from button to button; a screen
// reader names them by what they do; Space presses one.
TEST_F(NoteWindowTest, TheTitleBarsButtonsAreReachedAndNamedForTheKeyboard)
{
    NoteWindow* note = open();
    // Keyboard focus belongs to the active window, so without this focusWidget() could be null or
    // a widget elsewhere.
    QApplication::setActiveWindow(note);
    note->textView()->setFocus();
    ASSERT_TRUE(note->textView()->hasFocus());
    QTest::keyClick(note->textView(), Qt::Key_Tab);
    EXPECT_EQ(note->textView()->toPlainText(), QStringLiteral("\t"));
    QStringList named;
    // Three presses for three buttons; the names gathered below show that each was reached once.
    for (int i = 0; i < 3; ++i) {
        // Ctrl+Tab leaves the text; Tab goes on from button to button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        i == 0 ? Qt::ControlModifier : Qt::NoModifier);
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // Stops the test before a null pointer is used if the focus landed on something other than
        // a button.
        ASSERT_TRUE(button) << i;
        named << button->accessibleName();
        // Only Settings is pressed: Close would delete the note in the middle of the loop, and
        // Save would bring up a question.
        if (button->accessibleName() == QLatin1String("Settings"))
            QTest::keyClick(button, Qt::Key_Space);
    }
    // Sorting leaves the order of the buttons open, so the test asks only that all three are
    // reached.
    named.sort();
    EXPECT_EQ(named, (QStringList{QStringLiteral("Close"), QStringLiteral("Save to Clip 0"),
                                  QStringLiteral("Settings")}));
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(note->textView()->accessibleName(), QStringLiteral("Note"));
}

TEST(PinnedClip, ShowsFormattedTextInFront)
{
    const std::optional<AttributedText> rich =
        AttributedText::fromRtf("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0\\b Pinned\\b0  text}");
    ASSERT_TRUE(rich);
    // The window deletes itself on closing, and a guarded pointer turns null when that happens.
    QPointer<PinWindow> pin = PinWindow::pinText(*rich);
    EXPECT_TRUE(pin->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(pin->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(pin->imgView()->isHidden());
    EXPECT_FALSE(pin->clipText()->isHidden());
    EXPECT_EQ(pin->clipText()->toPlainText(), QStringLiteral("Pinned text"));
    // The first begin() gives the first paragraph and the second its first run of equal
    // formatting, which is the bold "Pinned".
    EXPECT_EQ(pin->clipText()->document()->begin().begin().fragment().charFormat().fontWeight(),
              QFont::Bold);
    // Pinning again makes a second window; closing deletes it.
    QPointer<PinWindow> again = PinWindow::pinText(*rich);
    EXPECT_NE(pin, again);
    pin->close();
    again->close();
    // Closing only schedules the deletion. No event loop runs here, so the pending deletions are
    // delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pin.isNull());
    EXPECT_TRUE(again.isNull());
}

TEST(PinnedClip, ShowsThePictureOrThePlaceholder)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // This window is owned by the pointer and is never closed in the test; closing it as well
    // would delete it twice.
    std::unique_ptr<PinWindow> pin(PinWindow::pinImage(image));
    EXPECT_TRUE(pin->clipText()->isHidden());
    EXPECT_FALSE(pin->imgView()->isHidden());
    EXPECT_EQ(pin->clipImage, image);
    // An empty image still has to give a window with something to show, both in the stored image
    // and in the label.
    std::unique_ptr<PinWindow> missing(PinWindow::pinImage(QImage()));
    EXPECT_FALSE(missing->clipImage.isNull());
    EXPECT_FALSE(missing->imgView()->pixmap().isNull());
}

// The dialog is declared last, so the members its callback writes to exist before it and outlive
// it.
class ResizeDialog : public ::testing::Test {
protected:
    // The callback reads the answer at the moment it is called, so a test can change the result
    // after the dialog has been built. True means the resized picture was written.
    ResizeDialog()
        : dialog([this](const QImage& image, QSizeF size) {
              calls << size;
              resized = image;
              return answer;
          })
    {}

    void open(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        // The picture must be set before the window is shown, since its size label and preview are
        // filled from it.
        dialog.sourceImage = image;
        dialog.showWindow();
    }

    // Sends real key events, so the field can refuse characters one by one. Tests use setText()
    // where they want a value in the field without that filter.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    QList<QSizeF> calls;
    QImage resized;
    bool answer = true;
    ResizeImageWindow dialog;
};

TEST_F(ResizeDialog, ShowsThePixelSizeAndResizesToTheTypedSize)
{
    open(QSize(640, 480));
    EXPECT_EQ(dialog.sourceImageSizeLabel()->text(), QStringLiteral("640 * 480"));
    EXPECT_FALSE(dialog.sourceImageView()->pixmap().isNull());
    // Refused keys never reach the field; a sixth character neither.
    typeInto(dialog.widthTextField(), QStringLiteral("1a2.3 456"));
    // The letter, the point and the space are dropped from "1a2.3 456", which leaves 123456, and
    // the 6 no longer fits in five characters.
    EXPECT_EQ(dialog.widthTextField()->text(), QStringLiteral("12345"));
    dialog.widthTextField()->setText(QStringLiteral("123"));
    // Width without height: nothing, the dialog stays.
    dialog.resizeButton()->click();
    // One side alone is not completed from the picture's proportions.
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
    typeInto(dialog.heightTextField(), QStringLiteral("45"));
    dialog.resizeButton()->click();
    EXPECT_EQ(calls, QList<QSizeF>{QSizeF(123, 45)});
    // The callback gets the picture at its original size with the wanted size beside it, so the
    // scaling is not done by the dialog.
    EXPECT_EQ(resized.size(), QSize(640, 480));
    EXPECT_FALSE(dialog.isVisible());

    // The next opening starts afresh.
    open(QSize(10, 20));
    EXPECT_EQ(dialog.sourceImageSizeLabel()->text(), QStringLiteral("10 * 20"));
    // The 123 and 45 typed before are gone, although it is the same dialog object.
    EXPECT_TRUE(dialog.widthTextField()->text().isEmpty());
    EXPECT_TRUE(dialog.heightTextField()->text().isEmpty());
}

TEST_F(ResizeDialog, RefusesSizesBelowOneAndSaysWhenNothingWasWritten)
{
    open(QSize(64, 48));
    struct Case {
        const char* width;
        const char* height;
    };
    // Zero is refused as well as negative numbers, and one bad side is enough.
    for (const Case& c : {Case{"0", "10"}, Case{"10", "-5"}, Case{"-1", "-1"}}) {
        SCOPED_TRACE(c.width);
        dialog.widthTextField()->setText(QString::fromLatin1(c.width));
        dialog.heightTextField()->setText(QString::fromLatin1(c.height));
        dialog.resizePressed();
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.problemLabel()->text(), QString(ResizeImageWindow::kTooSmall));
    }
    // The size is valid now, so the callback does run, but it reports that nothing was written.
    // The dialog then stays open with a different message.
    answer = false;
    dialog.widthTextField()->setText(QStringLiteral("32"));
    dialog.heightTextField()->setText(QStringLiteral("24"));
    dialog.resizePressed();
    EXPECT_EQ(calls.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.problemLabel()->text(), QString(ResizeImageWindow::kNotWritten));
    EXPECT_FALSE(dialog.problemLabel()->isHidden());
    answer = true;
    // The fields still hold 32 and 24, so pressing again is all a retry takes.
    dialog.resizePressed();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ResizeDialog, RefusesPicturesOverTheBoundAndKeepsItsLayout)
{
    open(QSize(640, 480));
    // Measured before any message is shown, as the size the preview has to keep.
    const QRect preview = dialog.sourceImageView()->geometry();
    // 20000 by 20000 is 400 megapixels, four times the bound. 99999 is the largest number five
    // digits can hold, and its square, 9,999,800,001, no longer fits in 32 bits.
    for (const char* side : {"20000", "99999"}) {
        SCOPED_TRACE(side);
        dialog.widthTextField()->setText(QString::fromLatin1(side));
        dialog.heightTextField()->setText(QString::fromLatin1(side));
        dialog.resizePressed();
        // Refused before anything is drawn, with the bound named.
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.problemLabel()->text().contains(QStringLiteral("100 megapixels")))
            << dialog.problemLabel()->text().toStdString();
        // The new layout is worked out when events are processed, so the positions below would be
        // out of date without this.
        QApplication::processEvents();
        // The message takes room of its own: the window grows, nothing is
        // squeezed over the preview.
        const QLabel* size = dialog.sourceImageSizeLabel();
        const QLabel* problem = dialog.problemLabel();
        // Only the size is compared, so the preview may move when the window grows.
        EXPECT_EQ(dialog.sourceImageView()->size(), preview.size());
        EXPECT_FALSE(size->geometry().intersects(dialog.sourceImageView()->geometry()));
        EXPECT_GE(size->height(), size->sizeHint().height());
        // The message wraps, so the height it needs depends on its width; any less would cut off
        // its last line.
        EXPECT_GE(problem->height(), problem->heightForWidth(problem->width()));
        EXPECT_FALSE(problem->geometry().intersects(dialog.widthTextField()->geometry()));
        EXPECT_FALSE(problem->geometry().intersects(dialog.heightTextField()->geometry()));
        EXPECT_FALSE(problem->geometry().intersects(dialog.resizeButton()->geometry()));
        // The button sits inside the dialog, so the added message has not pushed it out of reach.
        EXPECT_TRUE(dialog.rect().contains(dialog.resizeButton()->geometry()));
    }
}

} // namespace
