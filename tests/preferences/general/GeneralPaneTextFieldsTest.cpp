// The General pane's text fields (clips width, image size, clip number,
// emoji text) and its header.

#include "PreferencesFixture.h"

#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "preferences/controls/MenuWidthPreview.h"
#include "preferences/general/CaptureSettings.h"
#include "preferences/general/GeneralPane.h"
#include "preferences/general/MenuAndEmojiSettings.h"
#include "preferences/window/PaneHeader.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Types into the pane's fields and checks three results: the settings file, the alerts collected
// by the fake presenter, and the controls that depend on the field. The fields differ in when they
// act: the width and the image size are tested at the end of editing, the clip number and the
// emoji text at every key.
class GeneralTextFieldsTest : public PreferencesFixture {
protected:
    void SetUp() override { writeFirstRunSettings(); }

    // Joins both parts of each alert with a bar, so that one comparison covers the number, order
    // and wording of the alerts.
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const AlertRequest& request : presenter.requests)
            texts << request.messageText + QLatin1Char('|') + request.informativeText;
        return texts;
    }
};

} // namespace

TEST_F(GeneralTextFieldsTest, AClipsWidthIsCheckedWhenEditingEndsNotAsItIsTyped)
{
    QLineEdit* field = pane().menuAndEmoji().widthField();
    // With all text selected, the first key replaces the old width instead of adding to it.
    field->selectAll();
    // "300" passes through "3" and "30" on the way: no alert meanwhile.
    QTest::keyClicks(field, QStringLiteral("300"));
    EXPECT_TRUE(presenter.requests.isEmpty());
    // Nothing is stored while typing; 290 stays until Return ends the editing.
    EXPECT_EQ(settings.integerForKey(DefaultsKey::ClipsMaxWidth), 290);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(presenter.requests.isEmpty());
    EXPECT_EQ(storedInFile(DefaultsKey::ClipsMaxWidth).toLongLong(), 300);
    // One accepted entry reaches the file, the slider and the preview, which hangs at the anchor
    // given by the fixture.
    EXPECT_EQ(pane().menuAndEmoji().widthSlider()->value(), 300);
    MenuWidthPreview& preview = pane().menuAndEmoji().preview();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.winWidth, 300.0f);
    EXPECT_EQ(preview.point, anchor);
    // Typing leaves the menu as it is; the slider re-applies the width.
    EXPECT_EQ(clipsWidthApplied, 0);
}

// The validator lets all three texts pass, because a smaller number may be the beginning of a
// valid one. The lower bound can therefore be tested only when editing ends; 289 is the nearest
// value below it.
TEST_F(GeneralTextFieldsTest, ANarrowOrEmptyClipsWidthIsRefusedWithTheBoundInTheMessage)
{
    QLineEdit* field = pane().menuAndEmoji().widthField();
    for (const char* text : {"289", "0", ""}) {
        presenter.requests.clear();
        typeAndFinish(field, QString::fromLatin1(text));
        EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Tessarine|Clips width must be 290 or "
                                                           "greater and 770 or less.")})
            << text;
        // A refused entry changes neither the stored width nor shows a preview.
        EXPECT_EQ(storedInFile(DefaultsKey::ClipsMaxWidth).toLongLong(), 290) << text;
        EXPECT_FALSE(pane().menuAndEmoji().preview().isVisible()) << text;
    }
}

// Unlike a width that is too small, these texts can never become valid by typing on, so the key is
// dropped silently and no alert is needed.
TEST_F(GeneralTextFieldsTest, TheValidatorRefusesWhatNoWidthCanBeWithoutAnAlert)
{
    QLineEdit* field = pane().menuAndEmoji().widthField();
    for (const char* typed : {"771", "-1", "12a", "123456789012345678901234567890"}) {
        // Every round starts from a valid width that is fully selected, so what one text left
        // behind doesn't affect the next.
        field->setText(QStringLiteral("500"));
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(typed));
        // The keys arrive one by one: of "771" the field takes 7 and 77 and drops the 1, so the
        // full text never stands in it.
        EXPECT_NE(field->text(), QString::fromLatin1(typed)) << typed;
        EXPECT_TRUE(presenter.requests.isEmpty()) << typed;
    }
}

TEST_F(GeneralTextFieldsTest, TheWidthSliderStoresShowsThePreviewAndWidensTheMenu)
{
    QSlider* slider = pane().menuAndEmoji().widthSlider();
    slider->setValue(450);
    EXPECT_EQ(pane().menuAndEmoji().widthField()->text(), QStringLiteral("450"));
    EXPECT_EQ(storedInFile(DefaultsKey::ClipsMaxWidth).toLongLong(), 450);
    EXPECT_TRUE(pane().menuAndEmoji().preview().isVisible());
    // One move of the slider applies the width to the menu once, although it also changes the text
    // field.
    EXPECT_EQ(clipsWidthApplied, 1);
}

// The preview depends on the shell; storing the width and updating the field do not and must work
// without it.
TEST_F(GeneralTextFieldsTest, WithoutTheShellTheWidthSliderShowsNoPreview)
{
    GeneralPane& general = pane(false);
    general.menuAndEmoji().widthSlider()->setValue(500);
    EXPECT_EQ(storedInFile(DefaultsKey::ClipsMaxWidth).toLongLong(), 500);
    EXPECT_EQ(general.menuAndEmoji().widthField()->text(), QStringLiteral("500"));
    EXPECT_FALSE(general.menuAndEmoji().preview().isVisible());
}

TEST_F(GeneralTextFieldsTest, AnImageSizeOutsideOneToNinetyNineIsRefused)
{
    QLineEdit* field = pane().capture().imageSizeField();
    struct Case {
        const char* text;
        bool refused;
        qint64 stored;
    };
    // Tests both bounds from both sides: 0 and 100 are refused and leave 1 stored, as does the
    // empty text, while 99 and 1 are accepted. Storing 99 before 1 makes the last case a visible
    // change.
    const Case cases[] = {
        {"0", true, 1}, {"100", true, 1}, {"", true, 1}, {"99", false, 99}, {"1", false, 1}};
    for (const Case& c : cases) {
        presenter.requests.clear();
        typeAndFinish(field, QString::fromLatin1(c.text));
        EXPECT_EQ(alertTexts().size(), c.refused ? 1 : 0) << c.text;
        // Only a refusal has an alert whose text can be read; first() must not be called on an
        // empty list.
        if (c.refused)
            EXPECT_EQ(alertTexts().first(),
                      QStringLiteral("Tessarine|") + QString(AlertText::ImageSizeRange));
        EXPECT_EQ(storedInFile(DefaultsKey::ImageSizeLimit).toLongLong(), c.stored) << c.text;
    }
}

TEST_F(GeneralTextFieldsTest, TheImageLimitBoxEnablesItsField)
{
    QCheckBox* limit = pane().findChild<QCheckBox*>(QStringLiteral("DeleteImage"));
    QLineEdit* field = pane().capture().imageSizeField();
    ASSERT_TRUE(limit->isChecked());
    EXPECT_TRUE(field->isEnabled());
    click(limit);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(storedInFile(DefaultsKey::DeleteImage).toLongLong(), 0);
    // The refresh derives the field's state from the stored 0 and must not enable it again.
    pane().prepareToShow();
    EXPECT_FALSE(field->isEnabled());
}

TEST_F(GeneralTextFieldsTest, TheClipNumberIsStoredAsTypedAndRemovedWhenCleared)
{
    QLineEdit* field = pane().clipNumberField();
    EXPECT_EQ(field->text(), QStringLiteral("10"));
    field->selectAll();
    // There is no Return here: the clip number is stored with each key, first 2 and then 25.
    QTest::keyClicks(field, QStringLiteral("25"));
    EXPECT_EQ(storedInFile(DefaultsKey::ClipNo).toLongLong(), 25);
    typeAndFinish(field, QString());
    // An empty field removes the key instead of storing 0. The refresh then shows the missing
    // value as "0".
    EXPECT_FALSE(storedInFile(DefaultsKey::ClipNo).isValid());
    pane().prepareToShow();
    EXPECT_EQ(field->text(), QStringLiteral("0"));
}

TEST_F(GeneralTextFieldsTest, AnEmptyEmojiTextIsRefusedAndTheOldOneKept)
{
    QLineEdit* field = pane().menuAndEmoji().emojiField();
    EXPECT_EQ(field->text(), QStringLiteral(";e"));
    field->selectAll();
    // Deleting the selected text empties the field in one key press, and the alert comes at once,
    // without waiting for the end of editing. The stored text stays ";e", so there is always a
    // text to trigger on.
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Tessarine|Emoji text cannot be empty.")});
    EXPECT_EQ(storedInFile(DefaultsKey::EmojiTrigger).toString(), QStringLiteral(";e"));
    QTest::keyClicks(field, QStringLiteral(":)"));
    EXPECT_EQ(storedInFile(DefaultsKey::EmojiTrigger).toString(), QStringLiteral(":)"));
}

// The two choices are separate keys, so each click has to write both: 1 for the chosen one and
// false for the other.
TEST_F(GeneralTextFieldsTest, TheEmojiChoicesExcludeEachOther)
{
    MenuAndEmojiSettings& emoji = pane().menuAndEmoji();
    ASSERT_TRUE(emoji.emojiZeroButton()->isChecked());
    click(emoji.emojiPasteButton());
    EXPECT_FALSE(emoji.emojiZeroButton()->isChecked());
    // The comparison with a QVariant holding false fails for a missing key, so the other choice
    // must be written as off and not removed.
    EXPECT_EQ(storedInFile(DefaultsKey::EmojiClipZero), QVariant(false));
    EXPECT_EQ(storedInFile(DefaultsKey::EmojiClipImmediately).toLongLong(), 1);
    click(emoji.emojiZeroButton());
    EXPECT_FALSE(emoji.emojiPasteButton()->isChecked());
    EXPECT_EQ(storedInFile(DefaultsKey::EmojiClipZero).toLongLong(), 1);
    EXPECT_EQ(storedInFile(DefaultsKey::EmojiClipImmediately), QVariant(false));
}

// ---------------------------------------------------------------------------
// The header

TEST_F(GeneralTextFieldsTest, HelpOpensTheManualAtTheSelectedTabsSection)
{
    QTabWidget* tabs = pane().tabView();
    // Asserted before the loop, which uses the tab index for the list of anchors: an extra tab
    // would read past its end. The anchors stand in the order of the tabs.
    ASSERT_EQ(tabs->count(), 7);
    const char* anchors[] = {"#Clips-Prefs",  "#Clip-Browser-Prefs", "#Clip-Types-Prefs",
                             "#Menu-Prefs",   "#Sound-Prefs",        "#Emoji-Prefs",
                             "#General-Prefs"};
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setCurrentIndex(index);
        // Each tab starts with an empty list, so the single request found belongs to this click.
        desktopApps.clearRequests();
        pane().header().helpBtn()->click();
        ASSERT_EQ(desktopApps.requests().size(), 1);
        EXPECT_TRUE(desktopApps.requests().first().endsWith(
            QStringLiteral("/tessarine-for-mac-manual-page/") + QLatin1String(anchors[index])))
            << desktopApps.requests().first().toStdString();
    }
    desktopApps.clearRequests();
    pane().header().versionNoBtn()->click();
    // value(0) gives an empty string when nothing was opened, so the check fails without a crash.
    EXPECT_TRUE(desktopApps.requests().value(0).endsWith(QStringLiteral("#changelog")));
}

TEST_F(GeneralTextFieldsTest, TheVersionIsShownWithItsBuildAndCopiedAsOneText)
{
    // Version and build are kept on the application object, so they are set before prepareToShow,
    // which puts them into the header.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.5.1"));
    qApp->setProperty("buildVersion", QStringLiteral("731"));
    pane().prepareToShow();
    EXPECT_EQ(pane().header().versionNoBtn()->text(), QStringLiteral("Tessarine 2.5.1/731"));
    pane().header().copyBtn()->click();
    ASSERT_EQ(systemClipboard.writes().size(), 1);
    const ClipboardContent& written = systemClipboard.writes().first().content;
    // Plain text is the only type written, and it holds "2.5.1/731" without the program's name
    // that the button shows.
    EXPECT_EQ(written.types(), QStringList{QStringLiteral("public.utf8-plain-text")});
    EXPECT_EQ(written.string(QStringLiteral("public.utf8-plain-text")),
              QStringLiteral("2.5.1/731"));
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("Tessarine|Version Number Copied")});
    // It reports a success: no warning sign.
    EXPECT_EQ(presenter.requests.first().style, AlertStyle::Informational);
    // An invalid QVariant removes the dynamic property, so the build number doesn't reach other
    // tests in the same process.
    qApp->setProperty("buildVersion", QVariant());
}
