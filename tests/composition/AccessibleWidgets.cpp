/*
 * Drives and reads another process's widgets by running a Python script once per request, with the
 * process id, a command and its arguments. Queries turn the script's output into strings or lists
 * of lines, while actions and waits repeat a request until it succeeds or the time is up. No
 * widget is remembered between calls, so each one looks it up again by role and name. The free
 * functions at the end take apart what walk() returns, and openPreferencesByKeyboard() joins key
 * presses to waits on the focus.
 */
#include "AccessibleWidgets.h"

#include "TessarineProcess.h"

#include "app/tray/ApplicationMenuItem.h"

namespace {

// A failed run and a run that printed nothing both give an empty list, so callers can't tell them
// apart.
QStringList outputLines(const ToolResult& result)
{
    if (result.exitCode != 0)
        return {};
    // "a\nb\n" splits into "a", "b" and "", and empty output into a single ""; dropping the last
    // empty entry leaves two lines and none. Blank lines further up stay.
    QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'));
    // The output ends with a line break.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The pid is read once, here, so a program started anew needs a new object.
AccessibleWidgets::AccessibleWidgets(const TessarineProcess& app)
    : m_pid(QString::number(app.pid()))
{}

AccessibleWidgets::AccessibleWidgets(qint64 pid) : m_pid(QString::number(pid)) {}

ToolResult AccessibleWidgets::run(const QStringList& arguments, int timeoutMs) const
{
    return runTool(QStringLiteral("/usr/bin/python3"),
                   QStringList{QStringLiteral("-W"), QStringLiteral("ignore"),
                               QStringLiteral(TESSARINE_ACCESSIBLE_DRIVER), m_pid} +
                       arguments,
                   {}, timeoutMs);
}

// `how` is passed as the script's command, so another kind of click needs no method of its own.
// Each try is a whole run of the script.
bool AccessibleWidgets::click(const QString& role, const QString& name, const QString& how) const
{
    return waitFor([&] { return run({how, role, name}).exitCode == 0; }, 20000);
}

QString AccessibleWidgets::next(const QString& role, const QString& name) const
{
    // The exit code isn't looked at here: a failed run gives whatever it printed, often nothing.
    return QString::fromUtf8(run({QStringLiteral("next"), role, name}).out).trimmed();
}

QString AccessibleWidgets::state(const QString& role, const QString& name) const
{
    return QString::fromUtf8(run({QStringLiteral("state"), role, name}).out).trimmed();
}

QString AccessibleWidgets::dump() const
{
    return QString::fromUtf8(run({QStringLiteral("dump")}).out);
}

QStringList AccessibleWidgets::rowsBeside(const QString& rowName) const
{
    return outputLines(run({QStringLiteral("siblings"), QStringLiteral("list item"), rowName}));
}

QString AccessibleWidgets::waitForAlert(const QString& words, int timeoutMs) const
{
    QString text;
    waitFor(
        [&] {
            const QString all = dump();
            const qsizetype at = all.indexOf(QLatin1String("alert | "));
            // Set anew at each look, so an alert that has gone leaves no old text behind. The text
            // runs from the first alert to the end of the dump.
            text = at < 0 ? QString() : all.mid(at);
            return text.contains(words);
        },
        timeoutMs);
    // After a timeout `text` may still hold an alert with other words, which must not be returned.
    return text.contains(words) ? text : QString();
}

QStringList AccessibleWidgets::menus() const
{
    return outputLines(run({QStringLiteral("menus")}));
}

bool AccessibleWidgets::act(const QString& role, const QString& name, const QString& action) const
{
    return waitFor(
        [&] {
            return run({QStringLiteral("act"), role, name, action}).exitCode == 0;
        },
        20000);
}

QString AccessibleWidgets::describe(const QString& role, const QString& name) const
{
    // value(0) gives an empty string when there is no line.
    return outputLines(run({QStringLiteral("describe"), role, name})).value(0);
}

bool AccessibleWidgets::waitForState(const QString& role, const QString& name, const QString& state,
                                     int timeoutMs) const
{
    return waitFor(
        [&] {
            // The states are the third field: "button | OK | focused selected | Press | " gives
            // "focused" and "selected". Whole words are compared, so "expand" doesn't match
            // "expanded". A widget not found gives no states, and the wait goes on.
            return describe(role, name)
                .section(QStringLiteral(" | "), 2, 2)
                .split(QLatin1Char(' '))
                .contains(state);
        },
        timeoutMs);
}

QStringList AccessibleWidgets::children(const QString& role, const QString& name, int first) const
{
    QStringList arguments{QStringLiteral("children"), role, name};
    // Zero is passed on as a limit; only a negative number leaves the argument out.
    if (first >= 0)
        arguments << QString::number(first);
    return outputLines(run(arguments));
}

QStringList AccessibleWidgets::combos() const
{
    return outputLines(run({QStringLiteral("combos")}));
}

QStringList AccessibleWidgets::attributes(const QString& role, const QString& name,
                                          int offset) const
{
    return outputLines(run({QStringLiteral("attributes"), role, name, QString::number(offset)}));
}

QStringList AccessibleWidgets::focusWhilePressing(const QStringList& keys) const
{
    // Each key takes 0.7 s.
    return outputLines(
        run(QStringList{QStringLiteral("focus")} + keys, 30000 + int(keys.size()) * 1000));
}

QStringList AccessibleWidgets::walk(const QStringList& keys, bool names) const
{
    QStringList arguments{QStringLiteral("walk")};
    if (names)
        arguments << QStringLiteral("--names");
    // Each key takes 1.2 s, and the look at what is focused after it.
    return outputLines(run(arguments + keys, 30000 + int(keys.size()) * 3000));
}

// A key without any lines still gets an empty block, so block i belongs to the i-th key. Lines
// before the first "key " line are dropped.
QList<QStringList> keyBlocks(const QStringList& walked)
{
    QList<QStringList> blocks;
    for (const QString& line : walked) {
        if (line.startsWith(QLatin1String("key ")))
            blocks.append(QStringList());
        else if (!blocks.isEmpty())
            blocks.last().append(line);
    }
    return blocks;
}

// The separator is part of the match, so "focus" takes "focus | button | OK" as "button | OK" but
// leaves "focused | button | OK" alone. The 3 is the length of " | ".
QStringList linesOf(const QStringList& block, const QString& kind)
{
    QStringList found;
    for (const QString& line : block) {
        if (line.startsWith(kind + QStringLiteral(" | ")))
            found << line.mid(kind.size() + 3);
    }
    return found;
}

QString lastFocus(const QStringList& block)
{
    const QStringList focus = linesOf(block, QStringLiteral("focus"));
    return focus.isEmpty() ? QString() : focus.last();
}

::testing::AssertionResult openPreferencesByKeyboard(TessarineProcess& app,
                                                     const AccessibleWidgets& widgets)
{
    if (!app.openStatusMenu())
        return ::testing::AssertionFailure() << "the tray menu did not open";
    // "Preferences..." is the last item but one of the first item's submenu.
    // Each key goes once the one before has reached its item, as a screen
    // reader user waits to hear where the keyboard is: the program holds a
    // key until the screen reader has heard it, and one that came meanwhile
    // went to the menu that had the keyboard when it came (the main menu,
    // not the submenu the key before was opening).
    const std::pair<const char*, QString> steps[] = {
        {"Down", QStringLiteral("Tessarine*")},
        {"Right", QString::fromUtf8(ApplicationMenuItem::kNoteTitle)},
        {"Up", QStringLiteral("Quit...")},
        {"Up", QString::fromUtf8(ApplicationMenuItem::kPreferencesTitle)},
    };
    // Right lands on the submenu's first item, and Up from there wraps round to its last,
    // "Quit...", one below the preferences.
    for (const auto& [key, item] : steps) {
        xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        if (!widgets.waitForState(QStringLiteral("menu item"), item, QStringLiteral("focused"),
                                  20000))
            return ::testing::AssertionFailure()
                   << key << " did not reach " << item.toStdString() << "; the menus:\n"
                   << widgets.menus().join(u'\n').toStdString();
    }
    // Return goes only once the preferences item has the focus; sent earlier it could trigger
    // "Quit...".
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    if (!widgets.waitForState(QStringLiteral("page tab"), QStringLiteral("System"),
                              QStringLiteral("focused"), 20000))
        return ::testing::AssertionFailure() << "the preferences did not open on System";
    return ::testing::AssertionSuccess();
}
