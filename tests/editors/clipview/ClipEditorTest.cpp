/*
 * Checks how edited text gets back into a clip, first through ClipTextWriteBack alone, then
 * through ClipEditor and OCREditor on the fixture's store. A clip is a dictionary from type name
 * to bytes, so one text can sit there as RTF, plain text, UTF-16 and HTML at once, and an edit
 * must rewrite or drop these together while pictures and private types stay. The editor tests give
 * an editor a clip, show its window, replace the text in its document, save, and read History
 * again. Where an edit has to be refused, the stored dictionary must equal the one filed.
 */
#include "editors/clipeditor/ClipEditor.h"
#include "clipmanager/editor/ClipTextEditor.h"
#include "editors/clipeditor/ClipTextWriteBack.h"
#include "editors/clipeditor/OCREditor.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "platform/rtf/Rtf.h"

#include "StoreTestFixture.h"
#include "Tools.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kRtf = QString(ClipboardType::RTF);
const QString kString = QString(ClipboardType::String);
const QString kHtml = QString(ClipboardType::HTML);
const QString kRtfd = QString(ClipboardType::RTFD);
const QString kPng = QString(ClipboardType::PNG);
// Bold red first word, plain after it.
const QByteArray kBoldRtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}"
                            "{\\colortbl;\\red200\\green0\\blue0;}"
                            "\\f0\\fs36\\cf1\\b Old\\b0\\cf0  words}";

// QTextCursor::charFormat reports the character before the cursor's position, so the cursor steps
// over the first character to read that one's format. RTF that does not read fails the calling
// test through EXPECT_TRUE, but the function still returns a format.
QTextCharFormat firstCharacterFormat(const QByteArray& rtf)
{
    QTextDocument document;
    EXPECT_TRUE(Rtf::read(rtf, &document));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

QTextCharFormat lastCharacterFormat(const QByteArray& rtf)
{
    QTextDocument document;
    EXPECT_TRUE(Rtf::read(rtf, &document));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

TEST(ClipTextWriteBack, ReplacesEveryFormOfTheTextAndKeepsTheRest)
{
    ClipDictionary dictionary;
    dictionary.insert(kRtf, kBoldRtf);
    dictionary.insert(kString, "Old words");
    dictionary.insert(kHtml, "<b>Old</b> words");
    dictionary.insert(kRtfd, "rtfd of the old words");
    dictionary.insert(QStringLiteral("NSStringPboardType"), "Old words");
    // The length is given because the literal holds zero bytes: without it QByteArray would stop
    // at the first one and keep just "O". Six bytes are three UTF-16 units, low byte first.
    dictionary.insert(QStringLiteral("public.utf16-plain-text"), QByteArray("O\0l\0d\0", 6));
    dictionary.insert(QString(ClipboardType::LegacyHTML), "<i>Old</i>");
    dictionary.insert(kPng, "png bytes");
    dictionary.insert(QStringLiteral("com.example.private"), "kept");

    const QString text = QStringLiteral("New text\nsecond line \u00e9");
    const std::optional<ClipDictionary> edited =
        ClipTextWriteBack::edited(dictionary, text, "ClipEditor default is called");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->value(kString), text.toUtf8());
    EXPECT_EQ(edited->value(QStringLiteral("NSStringPboardType")), text.toUtf8());
    // The bytes are read as UTF-16 units in the machine's own order. The count comes from the new
    // text, 22 units or 44 bytes here, because the array itself only knows bytes.
    EXPECT_EQ(QString::fromUtf16(
                  reinterpret_cast<const char16_t*>(
                      edited->value(QStringLiteral("public.utf16-plain-text")).constData()),
                  text.size()),
              text);
    // The line break has to survive as well: it becomes RTF markup on writing and must come back
    // as a single newline.
    EXPECT_EQ(Rtf::plainText(edited->value(kRtf)), text);
    // The other forms of the old text are gone; pictures and the rest stay.
    EXPECT_FALSE(edited->contains(kHtml));
    EXPECT_FALSE(edited->contains(kRtfd));
    // HTML and RTFD are dropped, not rewritten; left in place they would still paste the old words
    // into a program that prefers them.
    EXPECT_FALSE(edited->contains(QString(ClipboardType::LegacyHTML)));
    EXPECT_EQ(edited->value(kPng), QByteArray("png bytes"));
    EXPECT_EQ(edited->value(QStringLiteral("com.example.private")), QByteArray("kept"));
    // All of the new text takes the first old character's formatting.
    for (const QTextCharFormat& format :
         {firstCharacterFormat(edited->value(kRtf)), lastCharacterFormat(edited->value(kRtf))}) {
        // These values come from kBoldRtf: \b is bold, \cf1 is the colour table's entry after the
        // empty default one, red 200, and \fs36 counts half points, so 18 points. The plain "
        // words" run must leave no trace in the new text.
        EXPECT_EQ(format.fontWeight(), QFont::Bold);
        EXPECT_EQ(format.foreground().color(), QColor(200, 0, 0));
        EXPECT_EQ(format.fontPointSize(), 18);
    }
}

// An edit is all or nothing: on failure no dictionary comes back and the problem text says why, so
// a caller cannot store a half-changed clip.
TEST(ClipTextWriteBack, WritesNothingWhenTheTextCannotBeReplaced)
{
    struct Case {
        const char* name;
        ClipDictionary dictionary;
    };
    ClipDictionary noText;
    // RTFD and a picture do not count as text that can be replaced, although a successful edit of
    // other text drops the RTFD.
    noText.insert(kRtfd, "rtfd");
    noText.insert(kPng, "png");
    ClipDictionary badRtf;
    badRtf.insert(kRtf, "not rtf at all");
    // The plain text beside it could be replaced, yet the unreadable RTF refuses the whole edit;
    // otherwise the two forms would end up with different words.
    badRtf.insert(kString, "x");
    for (const Case& c : {Case{"no text", noText}, Case{"RTF that does not read", badRtf}}) {
        SCOPED_TRACE(c.name);
        QString problem;
        EXPECT_FALSE(ClipTextWriteBack::edited(c.dictionary, QStringLiteral("new"), "x", &problem));
        EXPECT_FALSE(problem.isEmpty());
    }
}

TEST(ClipTextWriteBack, RefusesToEditWhatItCannotShow)
{
    ClipDictionary invalid;
    // 0xC3 opens a two-byte UTF-8 sequence and needs a following byte from 0x80 to 0xBF; 0x28 is
    // an opening bracket, so the text is invalid.
    invalid.insert(kString, QByteArray("\xc3\x28", 2));
    EXPECT_FALSE(ClipTextWriteBack::load(invalid).editable());
    ClipDictionary badRtf;
    badRtf.insert(kRtf, "plain");
    EXPECT_FALSE(ClipTextWriteBack::load(badRtf).editable());
    ClipDictionary huge;
    // One byte over the limit, and plain ASCII, so size is the sole reason for the refusal.
    huge.insert(kString, QByteArray(ClipTextWriteBack::kMaxEditableBytes + 1, 'a'));
    EXPECT_FALSE(ClipTextWriteBack::load(huge).editable());
    ClipDictionary fine;
    fine.insert(kString, "ok");
    EXPECT_TRUE(ClipTextWriteBack::load(fine).editable());
}

class ClipEditors : public StoreTestFixture {
protected:
    // Files a clip and hands back the store's view of it.
    std::unique_ptr<ClipView> fileClip(const ClipDictionary& dictionary, const QString& text)
    {
        // The record is made from the text, then its dictionary is swapped for the test's own, so
        // the two need not agree: a clip with unreadable bytes can still be filed under "x".
        ClipData record = textCopy(text);
        record.clipDict = dictionary;
        store->addClip(record);
        return ClipView::fromData(store->getSystemClipView());
    }

    static void type(ClipEditorBase& editor, const QString& text)
    {
        // The change goes straight into the document, past the widget's key handling, so it also
        // works on a read-only view. Inserting over a full selection replaces everything, and an
        // empty text just empties the document.
        QTextCursor cursor(editor.textView()->textView()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
};

TEST_F(ClipEditors, SaveWritesTheEditIntoTheSameClip)
{
    ClipDictionary dictionary;
    dictionary.insert(kRtf, kBoldRtf);
    dictionary.insert(kString, "Old words");
    dictionary.insert(kHtml, "<b>Old</b> words");
    ClipEditor editor(*store);
    editor.clip = fileClip(dictionary, QStringLiteral("Old words"));
    // Kept for its id: after Save there must still be one clip with this id, which shows that it
    // was updated and not filed a second time.
    const Clip before = clipsOf(QStringLiteral("History")).front();
    editor.showWindow();
    // With plain text beside the rich text, the plain text shows.
    EXPECT_EQ(editor.editedText(), QStringLiteral("Old words"));
    EXPECT_FALSE(editor.textView()->textView()->document()->begin().charFormat().fontWeight() ==
                 QFont::Bold);

    type(editor, QStringLiteral("Brand new"));
    editor.saveBtnTapped();
    const std::vector<Clip> after = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front().id(), before.id());
    const ClipDictionary stored = after.front().clipDictionary();
    EXPECT_EQ(stored.value(kString), QByteArray("Brand new"));
    EXPECT_EQ(Rtf::plainText(stored.value(kRtf)), QStringLiteral("Brand new"));
    EXPECT_EQ(firstCharacterFormat(stored.value(kRtf)).fontWeight(), QFont::Bold);
    EXPECT_FALSE(stored.contains(kHtml));
    EXPECT_FALSE(printed(QStringLiteral("ClipEditor default is called")));

    // An empty text writes nothing.
    type(editor, QString());
    editor.saveBtnTapped();
    EXPECT_EQ(clipsOf(QStringLiteral("History")).front().clipDictionary(), stored);
}

TEST_F(ClipEditors, ResetAndTheClipsThatCannotBeEdited)
{
    // Rich text only: it shows formatted, and reset leaves it alone.
    ClipDictionary rich;
    rich.insert(kRtf, kBoldRtf);
    ClipEditor editor(*store);
    editor.clip = fileClip(rich, QStringLiteral("Old words"));
    editor.showWindow();
    EXPECT_EQ(editor.editedText(), QStringLiteral("Old words"));
    // The first fragment of the first block is the run "Old", the bold part of kBoldRtf; the run
    // after it is plain.
    EXPECT_EQ(editor.textView()
                  ->textView()
                  ->document()
                  ->begin()
                  .begin()
                  .fragment()
                  .charFormat()
                  .fontWeight(),
              QFont::Bold);
    type(editor, QStringLiteral("changed"));
    editor.resetBtnTapped();
    EXPECT_EQ(editor.editedText(), QStringLiteral("changed"));

    // Plain text that is not UTF-8: nothing shows and nothing is written.
    ClipDictionary broken;
    // The bytes 0xFF and 0xFE never occur in UTF-8, so no part of this reads as text.
    broken.insert(kString, QByteArray("\xff\xfe\xfd", 3));
    ClipEditor other(*store);
    other.clip = fileClip(broken, QStringLiteral("x"));
    other.showWindow();
    EXPECT_TRUE(other.editedText().isEmpty());
    EXPECT_FALSE(other.problemLabel()->isHidden());
    // Text is put in by hand so that Save has something to write; the refusal must hold even when
    // the view is no longer empty.
    type(other, QStringLiteral("typed"));
    other.saveBtnTapped();
    EXPECT_EQ(clipsOf(QStringLiteral("History")).front().clipDictionary(), broken);
}

// A text too large to edit at ease (beyond the editor's bounds, or beyond
// the bytes the editors read at all) shows its start read-only, under the
// editor's line that says so; Save writes nothing, whatever the view holds.
// Before, the text was laid out whole on the GUI thread (seconds for 3 MB on
// one line), or nothing showed.
TEST_F(ClipEditors, ATextTooLargeToEditShowsItsStartAndIsNeverWrittenBack)
{
    struct Case {
        const char* name;
        QByteArray text;
    };
    QByteArray lines;
    // Adds lines of 77 bytes until the limit is passed, so the text ends at most 77 bytes above
    // it. The lines are short, which leaves the total size, not the line length, as what is
    // tested.
    while (lines.size() <= ClipTextWriteBack::kMaxEditableBytes)
        lines += QByteArray(76, 'l') + '\n';
    const QList<Case> cases{{"3 MB on one line", QByteArray(3 * 1000 * 1000, 'o')},
                            {"over the bytes read", lines}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipDictionary dictionary;
        dictionary.insert(kString, c.text);
        ClipEditor editor(*store);
        editor.clip = fileClip(dictionary, QString::fromLatin1(c.text.left(2001)));
        editor.showWindow();
        // The text is ASCII, so bytes and characters count alike. The cut at 100,000 ignores line
        // ends: with 77-byte lines, 1298 whole lines take 99,946 and 54 letters of the next one
        // follow.
        EXPECT_EQ(editor.editedText(), QString::fromLatin1(c.text.left(100 * 1000)));
        EXPECT_TRUE(editor.textView()->textView()->isReadOnly());
        EXPECT_TRUE(editor.textView()->partNotice()->isVisible());
        // A read-only view stops the user but not this call, so Save meets changed text and has to
        // refuse because of the clip itself.
        type(editor, QStringLiteral("typed"));
        editor.saveBtnTapped();
        EXPECT_EQ(clipsOf(QStringLiteral("History")).front().clipDictionary(), dictionary);
        EXPECT_EQ(editor.problemLabel()->text(),
                  QStringLiteral("This clip is too large to edit here."));
    }
}

TEST_F(ClipEditors, TheOCREditorFilesOneClipThenUpdatesIt)
{
    // A clip that was there before, so that an update reaching the wrong clip would show at the
    // end of the test.
    store->addClip(textCopy(QStringLiteral("older")));
    ClipDictionary recognised;
    recognised.insert(kString, "recognised");
    OCREditor editor(*store, *store);
    // This clip is built in memory and never filed, so the first save has no stored clip to update
    // and must add one.
    editor.clip = std::make_unique<ClipView>();
    editor.clip->loadClip(recognised);
    editor.showWindow();
    EXPECT_FALSE(editor.saveBtn()->isHidden());
    EXPECT_TRUE(editor.updateBtn()->isHidden());

    type(editor, QStringLiteral("corrected"));
    editor.saveBtnTapped();
    std::vector<Clip> clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips.front().clipDictionary().value(kString), QByteArray("corrected"));
    EXPECT_TRUE(clips.front().isSystemClip);
    // The buttons change places after the first save: from here on the editor updates the clip it
    // filed, where another save would add a second copy.
    EXPECT_TRUE(editor.saveBtn()->isHidden());
    EXPECT_FALSE(editor.updateBtn()->isHidden());
    EXPECT_TRUE(editor.progressView()->isHidden());
    const qint64 saved = clips.front().id();

    type(editor, QStringLiteral("corrected again"));
    editor.updateBtnTapped();
    clips = clipsOf(QStringLiteral("History"));
    ASSERT_EQ(clips.size(), 2u);
    // The same id and an unchanged count together show that Update rewrote the saved clip.
    EXPECT_EQ(clips.front().id(), saved);
    EXPECT_EQ(clips.front().clipDictionary().value(kString), QByteArray("corrected again"));
    EXPECT_EQ(clips.back().clipDictionary().value(kString), QByteArray("older"));
    // The text itself stays off the console.
    for (const QString& line : consoleLines())
        EXPECT_FALSE(line.contains(QStringLiteral("corrected again")));
}

TEST_F(ClipEditors, SavedRtfReadsBackInLibreOffice)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ClipDictionary dictionary;
    dictionary.insert(kRtf, kBoldRtf);
    ClipEditor editor(*store);
    editor.clip = fileClip(dictionary, QStringLiteral("Old words"));
    editor.showWindow();
    // The accented letters lie outside ASCII, so the test also covers how the written RTF encodes
    // them for another reader.
    type(editor, QStringLiteral("Edited in Tessarine \u00e9\u00e8"));
    editor.saveBtnTapped();
    const QByteArray rtf = clipsOf(QStringLiteral("History")).front().clipDictionary().value(kRtf);

    const QString rtfPath = folder.filePath(QStringLiteral("edited.rtf"));
    QFile file(rtfPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    // Closed before the conversion, because buffered bytes would not yet be on disk for the other
    // process to read.
    file.close();
    // A profile inside the test's folder keeps the conversion apart from the user's own settings
    // and from a LibreOffice already running, which would otherwise take over the command.
    const QString profile =
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("office"))).toString();
    const ToolResult converted =
        runTool(office,
                {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                 QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                 QStringLiteral("--outdir"), folder.path(), rtfPath},
                {}, 120000);
    ASSERT_TRUE(converted.finished) << converted.err.toStdString();
    // The converter names its output after the input, so edited.rtf becomes edited.txt in the
    // output folder. Opening it is the real proof that the conversion worked.
    QFile text(folder.filePath(QStringLiteral("edited.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << converted.err.toStdString();
    // The exported text may start with a byte order mark and end with a line break; neither
    // belongs to the clip, so both are removed before comparing.
    EXPECT_EQ(QString::fromUtf8(text.readAll()).trimmed().remove(QChar(0xFEFF)),
              QStringLiteral("Edited in Tessarine \u00e9\u00e8"));
}

} // namespace
