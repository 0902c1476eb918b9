/*
 * Drives ClipManagerWindows through its opening and closing calls and checks which windows it
 * lists, what content it asks for and which signals follow. The fixture plays the shell: its
 * content hook records each ClipManagerContent and returns a plain label, while two connections
 * record posted clip set commands and count collectionEmptied. Each test opens a window first,
 * then reads the list or those records.
 */
#include "app/windows/ClipManagerWindows.h"
#include "app/windows/ClipManagerWindow.h"
#include "app/windows/GuiUpdateRequests.h"
#include "tests/support/Tools.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class ClipManagerWindowsTest : public ::testing::Test {
protected:
    ClipManagerWindowsTest()
    {
        // Assigned after m_windows was built with m_hooks, so m_windows has to see a hook set
        // later; otherwise m_requests would stay empty.
        m_hooks.clipManagerContent = [this](const ClipManagerContent& content) {
            m_requests << content;
            return new QLabel(QStringLiteral("content"));
        };
        QObject::connect(&m_windows, &ClipManagerWindows::collectionEmptied, &m_owner,
                         [this] { ++m_emptied; });
        QObject::connect(&m_guiUpdates, &GuiUpdateRequests::clipSetCommand, &m_owner,
                         [this](ClipSetCommand command) { m_posted << command; });
    }

    GuiUpdateRequests m_guiUpdates;
    ShellWindows m_hooks;
    // Members are built in declaration order, so m_guiUpdates and m_hooks must stand above
    // m_windows, which takes them. m_owner stands below and is destroyed first, which cuts the
    // connections before m_windows goes.
    ClipManagerWindows m_windows{m_guiUpdates, m_hooks};
    QObject m_owner;
    QList<ClipManagerContent> m_requests;
    QList<ClipSetCommand> m_posted;
    int m_emptied = 0;
};

TEST_F(ClipManagerWindowsTest, ThePlainOpeningReusesTheOpenWindow)
{
    m_windows.setContentSize(QSize(700, 460));
    m_windows.openClipManager();
    m_windows.openClipManager();
    ASSERT_EQ(m_windows.clipManagers().size(), 1);
    ClipManagerWindow* window = m_windows.clipManagers().first();
    EXPECT_EQ(window->windowTitle(), "Clip Manager");
    EXPECT_TRUE(window->isVisible());
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("SidebarToolbar"));
    ASSERT_NE(toolbar, nullptr);
    // Named in words where it is listed or spoken, not by its identifier.
    EXPECT_EQ(toolbar->windowTitle(), "Toolbar");
    EXPECT_EQ(toolbar->toggleViewAction()->text(), "Toolbar");
    EXPECT_EQ(toolbar->actions().size(), 2);
    EXPECT_GE(window->centralWidget()->width(), 700);
    // Two openings but one request: the second call found the open window and built no content.
    ASSERT_EQ(m_requests.size(), 1);
    EXPECT_EQ(m_requests.first().kind, ClipManagerContent::Kind::plain);
}

TEST_F(ClipManagerWindowsTest, OpeningOnAClipReplacesTheOpenWindow)
{
    m_windows.openClipManager();
    // A QPointer turns null when its window is deleted, so the check below accepts an old window
    // that is either gone or merely hidden.
    QPointer<ClipManagerWindow> first = m_windows.clipManagers().first();
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1700000000);
    m_windows.openNewClipManagerOnClip(QStringLiteral("Work"), date);
    ASSERT_EQ(m_windows.clipManagers().size(), 1);
    EXPECT_NE(m_windows.clipManagers().first(), first.data());
    EXPECT_TRUE(!first || !first->isVisible());
    ASSERT_EQ(m_requests.size(), 2);
    EXPECT_EQ(m_requests.last().kind, ClipManagerContent::Kind::showingClip);
    EXPECT_EQ(m_requests.last().clipSetName, "Work");
    EXPECT_EQ(m_requests.last().createdDate, date);
}

TEST_F(ClipManagerWindowsTest, ARowWithoutADateSelectsNow)
{
    const QDateTime before = QDateTime::currentDateTime();
    m_windows.createNewClipManagWithSelMenuItem(QStringLiteral("History"), QDateTime());
    ASSERT_EQ(m_requests.size(), 1);
    // The invalid date passed in must come back as the current time, with one second of slack.
    EXPECT_GE(m_requests.first().createdDate, before.addSecs(-1));
}

TEST_F(ClipManagerWindowsTest, TheNewClipSetWindowAsksForASetAfterAMoment)
{
    m_windows.openClipManagerForNewClipSet();
    // Nothing may be posted during the call itself; the command has to arrive while waitFor runs.
    EXPECT_TRUE(m_posted.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !m_posted.isEmpty(); }, 3000));
    EXPECT_EQ(m_posted, QList<ClipSetCommand>{ClipSetCommand::newClipSet});
    EXPECT_EQ(m_requests.first().kind, ClipManagerContent::Kind::newClipSet);
}

TEST_F(ClipManagerWindowsTest, ClosingTheLastWindowEmptiesTheList)
{
    m_windows.openClipManager();
    // No event loop runs between close() and the checks, so the list must shrink and the signal
    // fire within the call.
    m_windows.clipManagers().first()->close();
    EXPECT_TRUE(m_windows.clipManagers().isEmpty());
    EXPECT_EQ(m_emptied, 1);
}

TEST_F(ClipManagerWindowsTest, CloseAllEndsWithAnEmptyListEvenForAHiddenWindow)
{
    m_windows.openClipManager();
    m_windows.clipManagers().first()->hide();
    m_windows.closeAllClipManagers();
    EXPECT_TRUE(m_windows.clipManagers().isEmpty());
    EXPECT_GE(m_emptied, 1);
}

TEST_F(ClipManagerWindowsTest, CtrlWClosesButCtrlShiftWDoesNot)
{
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {Qt::ControlModifier, true},
        {Qt::ControlModifier | Qt::AltModifier, true},
        {Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        m_windows.openClipManager();
        QPointer<ClipManagerWindow> window = m_windows.clipManagers().first();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_W, c.modifiers,
                        c.modifiers & Qt::ShiftModifier ? QStringLiteral("W")
                                                        : QStringLiteral("w"));
        // Sent straight to the window, so keyboard focus plays no part, and handled before
        // sendEvent returns.
        QApplication::sendEvent(window, &press);
        EXPECT_EQ(m_windows.clipManagers().isEmpty(), c.closes);
        // Cases that leave the window open need this, or the next round would start with the old
        // window.
        m_windows.closeAllClipManagers();
    }
}

} // namespace
