#include "menus/actions/StartLineEndLineWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

struct Window {
    Window()
        : controller([this](const QString& text) {
              pasted.append(text);
              return pasteAvailable;
          })
    {}
    QStringList pasted;
    bool pasteAvailable = true;
    StartLineEndLineWindow controller;
};

TEST(StartLineEndLineWindow, AddModePastesAndCloses)
{
    Window w;
    w.controller.showWindow();
    w.controller.setClipText(QStringLiteral("a\n\nb"));
    ASSERT_TRUE(w.controller.isVisible());
    w.controller.startLineTextField->setText(QStringLiteral("- "));
    w.controller.endLineTextField->setText(QStringLiteral(";"));
    w.controller.okPressed();
    EXPECT_EQ(w.pasted, QStringList{QStringLiteral("- a;\n\n- b;\n")});
    EXPECT_FALSE(w.controller.isVisible());
}

TEST(StartLineEndLineWindow, ClipTextKeepsItsLineBreaksUntilEdited)
{
    Window w;
    w.controller.showWindow();
    w.controller.addRadioButton->click();
    // Each carriage return with its line feed is two breaks, as the clip
    // holds them, though the text view shows one.
    w.controller.setClipText(QStringLiteral("a\r\nb\r\n"));
    w.controller.startLineTextField->setText(QStringLiteral("<"));
    w.controller.endLineTextField->setText(QStringLiteral(">"));
    w.controller.okPressed();
    EXPECT_EQ(w.pasted, QStringList{QStringLiteral("<a>\n\n<b>\n\n\n")});

    // What the user typed into the view is what is worked on.
    w.pasted.clear();
    w.controller.showWindow();
    w.controller.setClipText(QStringLiteral("a\r\nb"));
    w.controller.ClipTxt->appendPlainText(QStringLiteral("c"));
    w.controller.startLineTextField->setText(QStringLiteral("- "));
    w.controller.okPressed();
    EXPECT_EQ(w.pasted, QStringList{QStringLiteral("- a\n- b\n- c\n")});
}

TEST(StartLineEndLineWindow, DeleteModeWinsAndModeIsKeptBetweenOpenings)
{
    Window w;
    w.controller.showWindow();
    w.controller.deleteRadioButton->click();
    EXPECT_TRUE(w.controller.deleteRadioButton->isChecked());
    EXPECT_FALSE(w.controller.addRadioButton->isChecked());
    w.controller.setClipText(QStringLiteral("// x\ny"));
    w.controller.startLineTextField->setText(QStringLiteral("// "));
    w.controller.okPressed();
    EXPECT_EQ(w.pasted, QStringList{QStringLiteral("x\ny\n")});

    // A new opening empties the fields and keeps the mode.
    w.controller.endLineTextField->setText(QStringLiteral("left over"));
    w.controller.showWindow();
    EXPECT_TRUE(w.controller.startLineTextField->text().isEmpty());
    EXPECT_TRUE(w.controller.endLineTextField->text().isEmpty());
    EXPECT_TRUE(w.controller.deleteRadioButton->isChecked());
}

TEST(StartLineEndLineWindow, NothingHappensWithoutTextsModeOrEngine)
{
    Window w;
    w.controller.showWindow();
    w.controller.setClipText(QStringLiteral("a"));
    w.controller.okPressed(); // both fields empty
    EXPECT_TRUE(w.pasted.isEmpty());
    EXPECT_TRUE(w.controller.isVisible());

    w.controller.startLineTextField->setText(QStringLiteral(">"));
    w.controller.addRadioButton->setChecked(false);
    w.controller.deleteRadioButton->setChecked(false);
    w.controller.okPressed(); // no mode
    EXPECT_TRUE(w.pasted.isEmpty());
    EXPECT_TRUE(w.controller.isVisible());

    w.controller.addPressed();
    w.pasteAvailable = false;
    w.controller.okPressed(); // no engine to paste with
    EXPECT_EQ(w.pasted.size(), 1);
    EXPECT_TRUE(w.controller.isVisible());

    w.controller.cancelPressed();
    EXPECT_FALSE(w.controller.isVisible());
}

// A text too large to edit at ease shows its start, read-only, under a line
// that says so; the lines are changed in the whole text.
TEST(StartLineEndLineWindow, ALargeTextShowsItsStartAndIsWorkedOnWhole)
{
    Window w;
    w.controller.showWindow();
    QString text;
    for (int line = 0; line < 20 * 1000; ++line)
        text += QString(60, QLatin1Char('w')) + QLatin1Char('\n');
    w.controller.setClipText(text);
    EXPECT_EQ(w.controller.ClipTxt->toPlainText(), text.left(100 * 1000));
    EXPECT_TRUE(w.controller.ClipTxt->isReadOnly());
    ASSERT_TRUE(w.controller.partNotice());
    EXPECT_TRUE(w.controller.partNotice()->isVisible());
    w.controller.startLineTextField->setText(QStringLiteral("> "));
    w.controller.okPressed();
    ASSERT_EQ(w.pasted.size(), 1);
    EXPECT_EQ(w.pasted.first().count(QStringLiteral("> ")), 20 * 1000);

    // A text that fits is edited in the window again.
    w.controller.showWindow();
    w.controller.setClipText(QStringLiteral("short"));
    EXPECT_FALSE(w.controller.ClipTxt->isReadOnly());
    EXPECT_FALSE(w.controller.partNotice()->isVisible());
}

} // namespace
