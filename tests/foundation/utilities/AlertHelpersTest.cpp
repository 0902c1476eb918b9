/*
 * Checks the helper functions that turn a text into an alert request with fixed buttons and style.
 * A fake presenter records each request instead of showing a dialog, and for the confirmation it
 * also supplies the prepared answers.
 */
#include "foundation/utilities/AlertHelpers.h"

#include "platform/core/Alert.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include <gtest/gtest.h>

TEST(AlertHelpersTest, AlertIsAWarningWithOneOk)
{
    FakeAlertPresenter presenter;
    Alert alert(&presenter, nullptr);
    showAlert(alert, QStringLiteral("Tessarine"), QStringLiteral("Something happened"));
    // This has to be a fatal check, because front() on an empty list is undefined; the same holds
    // in the tests below.
    ASSERT_EQ(presenter.requests.size(), 1);
    const AlertRequest& request = presenter.requests.front();
    EXPECT_EQ(request.messageText, QStringLiteral("Tessarine"));
    EXPECT_EQ(request.informativeText, QStringLiteral("Something happened"));
    EXPECT_EQ(request.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(request.style, AlertStyle::Warning);
}

TEST(AlertHelpersTest, MessageAlertHasNoTitle)
{
    FakeAlertPresenter presenter;
    Alert alert(&presenter, nullptr);
    showMessageAlert(alert, QStringLiteral("Exported successfully"));
    ASSERT_EQ(presenter.requests.size(), 1);
    EXPECT_TRUE(presenter.requests.front().messageText.isEmpty());
    // The message goes into the informative text, and the title stays empty instead of taking the
    // message over.
    EXPECT_EQ(presenter.requests.front().informativeText, QStringLiteral("Exported successfully"));
}

// A message that reports a success carries no warning sign.
TEST(AlertHelpersTest, ASuccessIsInformationalWithOneOk)
{
    FakeAlertPresenter presenter;
    Alert alert(&presenter, nullptr);
    showSuccessAlert(alert, QString(), QStringLiteral("All data imported successfully."));
    ASSERT_EQ(presenter.requests.size(), 1);
    const AlertRequest& request = presenter.requests.front();
    EXPECT_TRUE(request.messageText.isEmpty());
    EXPECT_EQ(request.informativeText, QStringLiteral("All data imported successfully."));
    EXPECT_EQ(request.buttons, QStringList{QStringLiteral("OK")});
    // Apart from the texts, the style is what sets this request apart from showAlert(), which also
    // has a single OK but uses Warning.
    EXPECT_EQ(request.style, AlertStyle::Informational);
}

TEST(AlertHelpersTest, ConfirmIsTrueOnlyForTheFirstButton)
{
    FakeAlertPresenter presenter;
    Alert alert(&presenter, nullptr);
    // The answers are button indexes, used up in order by the three calls to ask(): 0 gives true,
    // 1 gives false, and 5, which matches neither button, also counts as a refusal.
    presenter.queueAnswer(0);
    presenter.queueAnswer(1);
    presenter.queueAnswer(5);
    const auto ask = [&] {
        return showConfirmAlert(alert, QStringLiteral("Warning"), QStringLiteral("Delete?"),
                                QStringLiteral("Ok"), QStringLiteral("Cancel"));
    };
    EXPECT_TRUE(ask());
    EXPECT_FALSE(ask());
    EXPECT_FALSE(ask());
    // The order of the buttons matters: the confirming one must come first, since index 0 is what
    // counts as yes.
    EXPECT_EQ(presenter.requests.back().buttons,
              (QStringList{QStringLiteral("Ok"), QStringLiteral("Cancel")}));
}
