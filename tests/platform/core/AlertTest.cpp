/*
 * Tests alerts on two levels: Alert with a fake presenter that answers from a queue or a function,
 * and MessageBoxPresenter with real message boxes. Since present blocks until its box is closed, a
 * test of the second kind first arms answerNextMessageBox, whose timer fires inside the box's
 * event loop, reads the box into local variables and closes it. The checks on those variables
 * follow once present has returned. Qt's application object has to exist before the tests run, and
 * one test also needs its window to become active.
 */
#include "platform/core/Alert.h"
#include "platform/core/MessageBoxPresenter.h"
#include "platform/core/Settings.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "Tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

class AlertTest : public ::testing::Test {
protected:
    // The order of the members matters: the settings file lies in this folder, and m_alert is
    // given pointers to the presenter and the settings, which therefore have to be made before it
    // and destroyed after it. A new folder for each test means that no stored choice carries over.
    QTemporaryDir m_dir;
    Settings m_settings{m_dir.filePath(QStringLiteral("settings.plist"))};
    FakeAlertPresenter m_presenter;
    Alert m_alert{&m_presenter, &m_settings};
};

TEST_F(AlertTest, ReturnsTheIndexOfTheButtonPressed)
{
    // Queued before run, which asks the presenter and returns its answer. 1 is the place of Cancel
    // in the list Ok, Cancel.
    m_presenter.queueAnswer(1);
    const int answer = m_alert.run({QStringLiteral("Warning"),
                                    QStringLiteral("Proceed?"),
                                    {QStringLiteral("Ok"), QStringLiteral("Cancel")},
                                    AlertStyle::Warning,
                                    {}});
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(m_presenter.requests.size(), 1);
    EXPECT_EQ(m_presenter.requests.first().informativeText, "Proceed?");
}

// Runs one request three times. Answered with the box unticked, it leaves the key false; answered
// with the box ticked, it sets the key; the third run finds the key set and returns kSuppressed
// without asking the presenter, hence two requests for three runs.
TEST_F(AlertTest, DontShowAgainIsStoredAndLaterAlertsAreSkipped)
{
    const AlertRequest request{QStringLiteral("Notice"),
                               QStringLiteral("Large image"),
                               {},
                               AlertStyle::Informational,
                               QStringLiteral("Tessarine-1.2")};
    m_presenter.queueAnswer(0, false);
    EXPECT_EQ(m_alert.run(request), 0);
    EXPECT_FALSE(m_settings.boolForKey(QStringLiteral("Tessarine-1.2")));
    m_presenter.queueAnswer(0, true);
    EXPECT_EQ(m_alert.run(request), 0);
    EXPECT_TRUE(m_settings.boolForKey(QStringLiteral("Tessarine-1.2")));
    EXPECT_EQ(m_alert.run(request), Alert::kSuppressed);
    EXPECT_EQ(m_presenter.requests.size(), 2);
    // Stored for good, not only in memory.
    EXPECT_TRUE(Settings(m_settings.filePath()).boolForKey(QStringLiteral("Tessarine-1.2")));
}

TEST_F(AlertTest, AWorkerWaitsForTheAnswerGivenOnTheGuiThread)
{
    QThread* presentedOn = nullptr;
    m_presenter.responder = [&](const AlertRequest&) {
        presentedOn = QThread::currentThread();
        return AlertAnswer{1, false};
    };
    // -5 is neither of the two button indices, so a 1 at the end must have come from run.
    int answer = -5;
    std::thread worker([&] {
        answer = m_alert.run({QStringLiteral("Error"),
                              QStringLiteral("Cannot import"),
                              {QStringLiteral("A"), QStringLiteral("B")},
                              AlertStyle::Warning,
                              {}});
    });
    // The alert is answered on this thread while the worker waits inside run. Joining before the
    // answer was given would leave each thread waiting for the other.
    ASSERT_TRUE(waitFor([&] { return presentedOn != nullptr; }));
    // The worker writes answer, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(presentedOn, qApp->thread());
    EXPECT_EQ(answer, 1);
}

// Answers the next modal message box from inside its event loop.
void answerNextMessageBox(const std::function<void(QMessageBox*)>& answer)
{
    // The box doesn't exist yet when this is called, so the timer looks for it every 10 ms. It has
    // no parent and deletes itself after one answer; each box a test opens needs a call of its
    // own, made before present.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the answer runs, so that no further tick can answer a second time or
        // catch a later box. Deleting is put off because this code runs from the timer's own
        // signal.
        timer->stop();
        timer->deleteLater();
        answer(box);
    });
    timer->start();
}

TEST(MessageBoxPresenterTest, ShowsTheTextsButtonsAndStyleAndReportsTheClick)
{
    MessageBoxPresenter presenter;
    QString title;
    QString text;
    QString informative;
    QStringList titles;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Starts as the opposite of what is expected, so the check fails if the callback never ran.
    bool hasCheckBox = true;
    answerNextMessageBox([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        informative = box->informativeText();
        icon = box->icon();
        hasCheckBox = box->checkBox() != nullptr;
        for (QAbstractButton* button : box->buttons())
            titles << button->text();
        // Comes after all reading because the click closes the box. The button is found by its
        // text, not by its place in the box, so the answer 1 has to come from the order of the
        // titles in the request.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Cancel")
                button->click();
    });
    const AlertAnswer answer =
        presenter.present({QStringLiteral("Warning"),
                           QStringLiteral("This will delete all History Clips."),
                           {QStringLiteral("Ok"), QStringLiteral("Cancel")},
                           AlertStyle::Warning,
                           {}});
    EXPECT_EQ(answer.button, 1);
    // The title once, in the title bar; the message is the box's text.
    EXPECT_EQ(title, "Warning");
    EXPECT_EQ(text, "This will delete all History Clips.");
    EXPECT_TRUE(informative.isEmpty());
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_FALSE(hasCheckBox);
    EXPECT_TRUE(titles.contains("Ok"));
    EXPECT_TRUE(titles.contains("Cancel"));
}

TEST(MessageBoxPresenterTest, TheSuppressionBoxIsReportedAndEscapeMeansTheSecondButton)
{
    MessageBoxPresenter presenter;
    QString boxText;
    answerNextMessageBox([&](QMessageBox* box) {
        ASSERT_NE(box->checkBox(), nullptr);
        boxText = box->checkBox()->text();
        // Ticked and then dismissed without pressing a button: the tick has to be reported all the
        // same, and the answer is 1, the place of No.
        box->checkBox()->setChecked(true);
        box->reject(); // Escape
    });
    // The last field is a settings key here, where the test above left it empty; that is what
    // brings the check box.
    const AlertAnswer answer = presenter.present({QStringLiteral("Notice"),
                                                  QStringLiteral("x"),
                                                  {QStringLiteral("Yes"), QStringLiteral("No")},
                                                  AlertStyle::Informational,
                                                  QStringLiteral("SomeKey")});
    EXPECT_EQ(boxText, "Don't show again");
    EXPECT_TRUE(answer.suppressionChecked);
    EXPECT_EQ(answer.button, 1);

    // An alert may give the box its own words.
    answerNextMessageBox([&](QMessageBox* box) {
        ASSERT_NE(box->checkBox(), nullptr);
        boxText = box->checkBox()->text();
        box->accept();
    });
    AlertRequest titled{QStringLiteral("Notice"),
                        QStringLiteral("x"),
                        {},
                        AlertStyle::Warning,
                        QStringLiteral("SomeKey")};
    titled.suppressionTitle = QStringLiteral("I understand. Do not show this message again.");
    presenter.present(titled);
    // boxText still held the default words from the first alert, so this also shows that the
    // second callback ran.
    EXPECT_EQ(boxText, "I understand. Do not show this message again.");
}

TEST(MessageBoxPresenterTest, OneOkButtonByDefault)
{
    MessageBoxPresenter presenter;
    QStringList titles;
    answerNextMessageBox([&](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            titles << button->text();
        box->buttons().first()->click();
    });
    const AlertAnswer answer =
        presenter.present({QStringLiteral("Error"),
                           QStringLiteral("Tessarine App is already running"),
                           {},
                           AlertStyle::Warning,
                           {}});
    // Comparing the whole list, not just looking for OK, also finds a button too many.
    EXPECT_EQ(titles, QStringList{"OK"});
    EXPECT_EQ(answer.button, 0);
}

// An error alert: "Error" in the title bar only, and a message of two
// sentences in a readable width (not a narrow column under a title line).
// An alert with one text has the program's name as its title.
TEST(MessageBoxPresenterTest, OneTitleAndTheMessageInAReadableWidth)
{
    const QString message =
        QStringLiteral("The backup folder could not be written. Choose another folder in the "
                       "Advanced pane and try again.");
    // The first two texts go in, the last two are expected. When both are given, the first is the
    // title and the second the message; when only one is given, in either field, it becomes the
    // message and the title is Tessarine.
    const struct {
        QString messageText;
        QString informativeText;
        QString title;
        QString text;
    } cases[] = {
        {QStringLiteral("Error"), message, QStringLiteral("Error"), message},
        {QString(), message, QStringLiteral("Tessarine"), message},
        {QStringLiteral("Cloud account is unavailable."), QString(), QStringLiteral("Tessarine"),
         QStringLiteral("Cloud account is unavailable.")},
    };
    for (const auto& c : cases) {
        MessageBoxPresenter presenter;
        QString title;
        QStringList labels;
        int messageWidth = 0;
        answerNextMessageBox([&](QMessageBox* box) {
            title = box->windowTitle();
            // A message box has labels without text too, such as the one for its icon, so empty
            // and hidden ones are passed over. What is left must be the message alone; a title
            // repeated inside the box would show up as a second entry.
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty())
                    continue;
                labels << label->text();
                if (label->text() == c.text)
                    messageWidth = label->width();
            }
            box->buttons().first()->click();
        });
        presenter.present({c.messageText, c.informativeText, {}, AlertStyle::Warning, {}});
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(labels, QStringList{c.text}) << labels.join(u'|').toStdString();
        // Only the long message is measured, as the short text may well fit in fewer than 300
        // pixels. If no label had the message, the width is still 0 and the check fails.
        if (c.text == message)
            EXPECT_GE(messageWidth, 300)
                << "the message is squeezed into " << messageWidth << " pixels";
    }
}

// The box belongs to the window the alert concerns, else to the window of
// ours in front; a window that goes while its alert shows takes the alert
// with it, and the answer is the cancel button's.
TEST(MessageBoxPresenterTest, TheBoxBelongsToTheWindowItConcerns)
{
    MessageBoxPresenter presenter;
    // On the heap because the last part of this test deletes it while an alert is open.
    auto* front = new QWidget;
    front->setWindowTitle(QStringLiteral("front"));
    front->show();
    front->activateWindow();
    // The first alert names no window, so the presenter has to find the active one. Activation
    // goes through the window system and takes time, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));
    QWidget named;
    named.setWindowTitle(QStringLiteral("named"));
    auto* inside = new QLineEdit(&named);

    QWidget* owner = nullptr;
    answerNextMessageBox([&](QMessageBox* box) {
        owner = box->parentWidget();
        box->buttons().first()->click();
    });
    presenter.present({QStringLiteral("Error"), QStringLiteral("x"), {}, AlertStyle::Warning, {}});
    EXPECT_EQ(owner, front);

    AlertRequest concerning{
        QStringLiteral("Error"), QStringLiteral("x"), {}, AlertStyle::Warning, {}};
    // A widget inside the window is given, not the window itself: the presenter has to go up from
    // the line edit to its top-level window. That window is never shown, so the match below can't
    // come from falling back to the one in front.
    concerning.window = inside;
    answerNextMessageBox([&](QMessageBox* box) {
        owner = box->parentWidget();
        box->buttons().first()->click();
    });
    presenter.present(concerning);
    EXPECT_EQ(owner, &named);

    // The window goes while the alert shows.
    AlertRequest question{QStringLiteral("Warning"),
                          QStringLiteral("Proceed?"),
                          {QStringLiteral("Ok"), QStringLiteral("Cancel")},
                          AlertStyle::Warning,
                          {}};
    question.window = front;
    // Deleting front also deletes the box, its child, so the callback must not touch the box
    // afterwards, and present has to return without reading an answer from it. The 1 expected
    // below is the place of Cancel.
    answerNextMessageBox([&](QMessageBox*) { delete front; });
    const AlertAnswer answer = presenter.present(question);
    EXPECT_EQ(answer.button, 1);
}

// A notice that comes by itself while the user works in another program
// comes up without the keyboard (the window manager is asked not to give it
// the focus), so the keys meant for that program don't end in it; a click
// into it gives it the keyboard. Other alerts take the keyboard at once.
TEST(MessageBoxPresenterTest, ANoticeThatLeavesTheKeyboardTakesItOnceClicked)
{
    MessageBoxPresenter presenter;
    bool refusedFocus = false;
    bool shownInactive = false;
    bool focusAfterClick = true;
    answerNextMessageBox([&](QMessageBox* box) {
        // A widget has a window handle only once its native window is made. The callback is run
        // for a visible box, so it should be there.
        QWindow* window = box->windowHandle();
        ASSERT_NE(window, nullptr);
        refusedFocus = window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        shownInactive = box->testAttribute(Qt::WA_ShowWithoutActivating);
        QAbstractButton* ok = box->buttons().first();
        // Press and release are sent apart so that the flag can be read between them: the press
        // alone must lift the refusal of focus, while the release completes the click and closes
        // the box with answer 0.
        QTest::mousePress(ok, Qt::LeftButton);
        focusAfterClick = !window->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        QTest::mouseRelease(ok, Qt::LeftButton);
    });
    AlertRequest notice{QStringLiteral("Tessarine"),
                        QStringLiteral("A large image went."),
                        {},
                        AlertStyle::Warning,
                        {}};
    notice.takesKeyboard = false;
    EXPECT_EQ(presenter.present(notice).button, 0);
    EXPECT_TRUE(refusedFocus);
    EXPECT_TRUE(shownInactive);
    EXPECT_TRUE(focusAfterClick);

    // The same readings for an alert that leaves takesKeyboard at its default. Both variables are
    // true from the notice above, so finding them false proves that this callback set them.
    answerNextMessageBox([&](QMessageBox* box) {
        refusedFocus = box->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        shownInactive = box->testAttribute(Qt::WA_ShowWithoutActivating);
        box->buttons().first()->click();
    });
    presenter.present({QStringLiteral("Error"), QStringLiteral("x"), {}, AlertStyle::Warning, {}});
    EXPECT_FALSE(refusedFocus);
    EXPECT_FALSE(shownInactive);
}

} // namespace
