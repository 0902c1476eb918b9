#include "platform/core/Alert.h"
#include "platform/core/MessageBoxPresenter.h"
#include "platform/core/UserDefaults.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "Tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

class AlertTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("settings.plist"))};
    FakeAlertPresenter m_presenter;
    Alert m_alert{&m_presenter, &m_defaults};
};

TEST_F(AlertTest, ReturnsTheIndexOfTheButtonPressed)
{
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

TEST_F(AlertTest, DontShowAgainIsStoredAndLaterAlertsAreSkipped)
{
    const AlertRequest request{QStringLiteral("Notice"),
                               QStringLiteral("Large image"),
                               {},
                               AlertStyle::Informational,
                               QStringLiteral("Tessarine-1.2")};
    m_presenter.queueAnswer(0, false);
    EXPECT_EQ(m_alert.run(request), 0);
    EXPECT_FALSE(m_defaults.boolForKey(QStringLiteral("Tessarine-1.2")));
    m_presenter.queueAnswer(0, true);
    EXPECT_EQ(m_alert.run(request), 0);
    EXPECT_TRUE(m_defaults.boolForKey(QStringLiteral("Tessarine-1.2")));
    EXPECT_EQ(m_alert.run(request), Alert::kSuppressed);
    EXPECT_EQ(m_presenter.requests.size(), 2);
    // Stored for good, not only in memory.
    EXPECT_TRUE(UserDefaults(m_defaults.filePath()).boolForKey(QStringLiteral("Tessarine-1.2")));
}

TEST_F(AlertTest, AWorkerWaitsForTheAnswerGivenOnTheGuiThread)
{
    QThread* presentedOn = nullptr;
    m_presenter.responder = [&](const AlertRequest&) {
        presentedOn = QThread::currentThread();
        return AlertAnswer{1, false};
    };
    int answer = -5;
    std::thread worker([&] {
        answer = m_alert.run({QStringLiteral("Error"),
                              QStringLiteral("Cannot import"),
                              {QStringLiteral("A"), QStringLiteral("B")},
                              AlertStyle::Warning,
                              {}});
    });
    ASSERT_TRUE(waitFor([&] { return presentedOn != nullptr; }));
    worker.join();
    EXPECT_EQ(presentedOn, qApp->thread());
    EXPECT_EQ(answer, 1);
}

// Answers the next modal message box from inside its event loop.
void answerNextMessageBox(const std::function<void(QMessageBox*)>& answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        answer(box);
    });
    timer->start();
}

TEST(MessageBoxPresenterTest, ShowsTheTextsButtonsAndStyleAndReportsTheClick)
{
    MessageBoxPresenter presenter;
    QString text;
    QString informative;
    QStringList titles;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hasCheckBox = true;
    answerNextMessageBox([&](QMessageBox* box) {
        text = box->text();
        informative = box->informativeText();
        icon = box->icon();
        hasCheckBox = box->checkBox() != nullptr;
        for (QAbstractButton* button : box->buttons())
            titles << button->text();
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
    EXPECT_EQ(text, "Warning");
    EXPECT_EQ(informative, "This will delete all History Clips.");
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
        box->checkBox()->setChecked(true);
        box->reject(); // Escape
    });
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
    EXPECT_EQ(titles, QStringList{"OK"});
    EXPECT_EQ(answer.button, 0);
}

} // namespace
