#pragma once

#include "Tools.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class TessarineProcess;

// The running program's widgets through the desktop's accessibility bus
// (accessible_driver.py), found by their role and name. Tessarine is on the
// bus from its start; another Qt program (a share helper) only when
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set, or a screen reader runs, as it
// starts.
class AccessibleWidgets {
public:
    explicit AccessibleWidgets(const TessarineProcess& app);
    // Another program of ours (a share helper).
    explicit AccessibleWidgets(qint64 pid);

    ToolResult run(const QStringList& arguments, int timeoutMs = 30000) const;
    // Clicks the widget once it shows; false when it never did.
    bool click(const QString& role, const QString& name, const QString& how = "click") const;
    QString next(const QString& role, const QString& name) const;
    QString state(const QString& role, const QString& name) const;
    QString dump() const;
    // The names of the rows of the list holding the showing row so named,
    // in the list's order; empty when no such row shows.
    QStringList rowsBeside(const QString& rowName) const;
    // Waits for a showing alert whose text holds `words`; its text, or empty.
    QString waitForAlert(const QString& words, int timeoutMs = 30000) const;

    // The showing menus: a "menu NAME" line for each, then one line for
    // each of its items, "role | name | states | actions | description"
    // (states among focused, selected, checked, expandable, expanded,
    // disabled).
    QStringList menus() const;
    // Does the widget's action of that name ("Press", "ShowMenu") once the
    // widget shows; false when it never did or has no such action.
    bool act(const QString& role, const QString& name, const QString& action) const;
    // The showing widget on one line as menus() gives an item; empty when
    // no such widget shows.
    QString describe(const QString& role, const QString& name) const;
    // Waits until the showing widget is in that state ("focused",
    // "selected"), among the states describe() gives; false when it never
    // was before the time was up.
    bool waitForState(const QString& role, const QString& name, const QString& state,
                      int timeoutMs) const;
    // Its showing children (among its first `first`; -1: all), one line
    // each as describe() gives them.
    QStringList children(const QString& role, const QString& name, int first = -1) const;
    // Presses the keys in turn and returns what the program told the bus
    // took the focus meanwhile, "role | name" each, in order: what a screen
    // reader speaks.
    QStringList focusWhilePressing(const QStringList& keys) const;
    // Presses the keys in turn; for each, a "key KEY" line, then what the
    // program told the bus meanwhile ("focus | role | name" as an object
    // took the focus, "notice | text" as a notification appeared), then one
    // "focused | role | name" line for each object focused once the key was
    // handled: what a screen reader hears, and where it stands.
    // With `names`, each block ends with a "nameless | role | parent role |
    // parent name" line for each showing field, slider, spin button, table,
    // tree, list or button without a name, pop-up neither named nor labelled, and
    // object of a role the bus calls "unknown".
    QStringList walk(const QStringList& keys, bool names = false) const;

    // Each showing pop-up: the names of what labels it (its label, the box
    // around it) and the text it shows, "LABEL / LABEL | TEXT" each.
    QStringList combos() const;
    // The text attributes of the character at `offset` of the widget's text
    // that differ from its defaults, "KEY:VALUE" each ("weight:700").
    QStringList attributes(const QString& role, const QString& name, int offset) const;

private:
    QString m_pid;
};

// The blocks of AccessibleWidgets::walk(): for each key, the lines after its
// "key KEY" line.
QList<QStringList> keyBlocks(const QStringList& walked);
// The lines of a block that begin so ("focus", "notice"), without that
// beginning.
QStringList linesOf(const QStringList& block, const QString& kind);
// What a screen reader heard last as the focus in a block.
QString lastFocus(const QStringList& block);

// Opens the preferences from the tray menu by the keyboard, as a screen
// reader user does; true once the keyboard is on the System pane's button,
// else where it stopped.
::testing::AssertionResult openPreferencesByKeyboard(TessarineProcess& app,
                                                     const AccessibleWidgets& widgets);
