#pragma once

#include "PreferencesDesktop.h"

#include <gtest/gtest.h>

class GeneralPane;
class QAbstractButton;
class QLineEdit;

// The General pane on the test desktop, with the first-run values written
// by each test that wants them, and the shell's hooks counted. Every update
// request made is recorded as "name argument" ("name" alone when it has no
// argument), by the request's old channel name.
class PreferencesFixture : public ::testing::Test, protected PreferencesDesktop {
protected:
    PreferencesFixture();
    ~PreferencesFixture() override;

    // Services with the shell (hot keys and hooks) or without it.
    GeneralPaneServices services(bool withShell = true);
    // Makes the pane (once) and shows its settings as the window would.
    GeneralPane& pane(bool withShell = true);
    // Runs a control as a user's click does.
    static void click(QAbstractButton* button);
    // Types into a line edit as the user does and ends the editing.
    static void typeAndFinish(QLineEdit* field, const QString& text);
    // The settings file as another reader sees it once the store has written.
    QVariant storedInFile(const QString& key);

    // Owns the recording observers (they go before the hub does).
    QObject observers;
    QStringList posted;
    int clipsWidthApplied = 0;
    int frontmostApplied = 0;
    bool browserOpen = false;
    QStringList syncCalls;
    QPointF anchor{1000, 24};
    std::unique_ptr<GeneralPane> m_pane;
};
