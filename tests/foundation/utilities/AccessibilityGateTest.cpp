/*
 * Checks a gate that asks whether the process has accessibility access and, if not, hands the
 * reason to an optional handler. A fake source supplies the answer and the reason, so no real X11
 * session is queried. The last test uses the ready-made handler, which shows an alert and then
 * calls a quit function.
 */
#include "foundation/utilities/AccessibilityGate.h"

#include "Tools.h"
#include "platform/core/Alert.h"
#include "platform/x11/Accessibility.h"
#include "tests/fakes/FakeAlertPresenter.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the real check: asked counts the queries, and problem() has a text only while
// trusted is false.
class FixedAccessibility : public Accessibility {
public:
    bool trusted = true;
    int asked = 0;
    bool isProcessTrusted() override
    {
        ++asked;
        return trusted;
    }
    QString problem() override
    {
        return trusted ? QString() : QStringLiteral("Tessarine needs an X11 session.");
    }
};

} // namespace

TEST(AccessibilityGateTest, TrustedProcessPassesWithoutEffect)
{
    FixedAccessibility accessibility;
    int handled = 0;
    AccessibilityGate gate(accessibility, [&](const QString&) { ++handled; });
    EXPECT_TRUE(gate.ensureAccessibilityAccess());
    EXPECT_EQ(handled, 0);
    // Asked afresh every time.
    EXPECT_TRUE(gate.ensureAccessibilityAccess());
    EXPECT_EQ(accessibility.asked, 2);
}

TEST(AccessibilityGateTest, UntrustedProcessRunsTheShellsHandler)
{
    FixedAccessibility accessibility;
    accessibility.trusted = false;
    QStringList problems;
    AccessibilityGate gate(accessibility,
                           [&](const QString& problem) { problems.append(problem); });
    EXPECT_FALSE(gate.ensureAccessibilityAccess());
    // The handler runs once and receives the source's text unchanged.
    EXPECT_EQ(problems, QStringList{QStringLiteral("Tessarine needs an X11 session.")});

    // Without a handler nothing further happens.
    AccessibilityGate bare(accessibility);
    EXPECT_FALSE(bare.ensureAccessibilityAccess());
}

TEST(AccessibilityGateTest, ApplicationHandlerTellsTheUserAndQuits)
{
    FixedAccessibility accessibility;
    accessibility.trusted = false;
    FakeAlertPresenter presenter;
    Alert alert(&presenter, nullptr);
    int quits = 0;
    // Quitting is passed in as a function, so the test can count the call instead of ending the
    // test program.
    AccessibilityGate gate(accessibility, AccessibilityGate::alertAndQuit(alert, [&] { ++quits; }));
    EXPECT_FALSE(gate.ensureAccessibilityAccess());
    ASSERT_EQ(presenter.requests.size(), 1);
    EXPECT_EQ(presenter.requests.front().messageText, QStringLiteral("Error"));
    EXPECT_EQ(presenter.requests.front().informativeText,
              QStringLiteral("Tessarine needs an X11 session."));
    EXPECT_EQ(quits, 1);
}
