// Typed triggers, Ctrl+Alt+V and numbered pastes at a typist's pace, through
// the real program: every row of a table is typed on the server's own
// keyboard device (the user's hand) and through XTEST (as remote desktops,
// on-screen keyboards and xdotool type), at 12, 30, 120 and 300 ms a key,
// into one window: a form of two fields whose first field enters lines as a
// terminal's prompt does. One start of the program serves a whole table.

#include "ClipManagerDriving.h"
#include "KeyboardDevice.h"
#include "ProgramFiles.h"
#include "ProgramTest.h"
#include "TessarineProcess.h"
#include "Tools.h"
#include "tests/platform/keyboard/GtkEntry.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/keyboard/XkbKeymapIndex.h"
#include "store/controller/ClipStore.h"

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// What a row types: text, and in braces a key ("{Tab}"), a short chord
// ("{ctrl+s}"), a chord held as a hand holds it ("{hold ctrl+alt+v}"), or
// the pause before the next key when it is not the pace ("{gap 10}").
struct Step {
    enum class Kind { Text, Key, Hold, Gap };
    Kind kind = Kind::Text;
    QString value;
    int ms = 0;
};

QVector<Step> parseScript(const QString& script)
{
    QVector<Step> steps;
    int i = 0;
    while (i < script.size()) {
        if (script[i] != QLatin1Char('{')) {
            const int brace = script.indexOf(QLatin1Char('{'), i);
            const int end = brace < 0 ? int(script.size()) : brace;
            steps.append({Step::Kind::Text, script.mid(i, end - i)});
            i = end;
            continue;
        }
        const int close = script.indexOf(QLatin1Char('}'), i);
        const QString inside = script.mid(i + 1, close - i - 1);
        i = close + 1;
        if (inside.startsWith(QLatin1String("hold ")))
            steps.append({Step::Kind::Hold, inside.mid(5)});
        else if (inside.startsWith(QLatin1String("gap ")))
            steps.append({Step::Kind::Gap, QString(), inside.mid(4).toInt()});
        else
            steps.append({Step::Kind::Key, inside});
    }
    return steps;
}

// The pause after a step: the gap that follows it, else the pace.
int pauseAfter(const QVector<Step>& steps, int s, int paceMs)
{
    return s + 1 < steps.size() && steps[s + 1].kind == Step::Kind::Gap ? steps[s + 1].ms : paceMs;
}

// Modifier names of the scripts, as keysyms.
QString keysymName(const QString& name)
{
    static const std::map<QString, QString> modifiers{{QStringLiteral("ctrl"), "Control_L"},
                                                      {QStringLiteral("alt"), "Alt_L"},
                                                      {QStringLiteral("super"), "Super_L"},
                                                      {QStringLiteral("shift"), "Shift_L"}};
    const auto found = modifiers.find(name);
    return found == modifiers.end() ? name : found->second;
}

QString keysymNameOf(uint codePoint)
{
    char name[64] = {};
    xkb_keysym_get_name(xkb_utf32_to_keysym(codePoint), name, sizeof name);
    return QString::fromLatin1(name);
}

// Types a script at a pace: one key every `paceMs`.
class Typist {
public:
    virtual ~Typist() = default;
    virtual const char* name() const = 0;
    virtual bool type(const QString& script, int paceMs, const QString& layout) = 0;
};

// The server's own keyboard device, one key after another, as the hand that
// holds it.
class DeviceTypist : public Typist {
public:
    const char* name() const override { return "keyboard"; }

    bool type(const QString& script, int paceMs, const QString& layout) override
    {
        if (!m_device.isValid())
            return false;
        if (layout != m_layout) {
            m_keymap = XkbKeymapIndex::fromNames(layout.toLatin1().constData());
            m_layout = layout;
        }
        if (!m_keymap)
            return false;
        const QVector<Step> steps = parseScript(script);
        for (int s = 0; s < steps.size(); ++s) {
            const Step& step = steps[s];
            const int after = pauseAfter(steps, s, paceMs);
            switch (step.kind) {
            case Step::Kind::Gap:
                break;
            case Step::Kind::Text: {
                const QList<uint> codePoints = step.value.toUcs4();
                for (int c = 0; c < codePoints.size(); ++c) {
                    const std::optional<Key> key = keyOf(xkb_utf32_to_keysym(codePoints[c]));
                    if (!key)
                        return false;
                    if (!tap(*key, {}, paceMs, c + 1 < codePoints.size() ? paceMs : after))
                        return false;
                }
                break;
            }
            case Step::Kind::Key: {
                QStringList names = step.value.split(QLatin1Char('+'));
                const std::optional<Key> key = named(names.takeLast());
                QVector<Key> modifiers;
                for (const QString& modifier : std::as_const(names))
                    if (const std::optional<Key> found = named(keysymName(modifier)))
                        modifiers << *found;
                if (!key || !tap(*key, modifiers, paceMs, after))
                    return false;
                break;
            }
            case Step::Kind::Hold: {
                QVector<Key> keys;
                for (const QString& part : step.value.split(QLatin1Char('+')))
                    if (const std::optional<Key> found = named(keysymName(part)))
                        keys << *found;
                for (const Key& key : std::as_const(keys)) {
                    if (!press(key.keycode, true))
                        return false;
                    sleepMs(40);
                }
                sleepMs(120);
                for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
                    if (!press(it->keycode, false))
                        return false;
                    if (it + 1 != keys.crend())
                        sleepMs(30);
                }
                sleepMs(after);
                break;
            }
            }
        }
        return true;
    }

    // Keys left down by a row that stopped half-way.
    void letGo()
    {
        for (unsigned keycode : std::set<unsigned>(m_down))
            press(keycode, false);
    }

private:
    struct Key {
        unsigned keycode = 0;
        bool shift = false;
    };

    std::optional<Key> keyOf(quint32 keysym) const
    {
        for (const XkbKeymapIndex::Location& location : m_keymap->locations(keysym))
            if (location.group == 0 && location.level <= 1)
                return Key{location.keycode, location.level == 1};
        return std::nullopt;
    }
    std::optional<Key> named(const QString& name) const
    {
        return keyOf(xkb_keysym_from_name(name.toLatin1().constData(), XKB_KEYSYM_NO_FLAGS));
    }
    bool press(unsigned keycode, bool down)
    {
        if (!m_device.press(keycode, down))
            return false;
        if (down)
            m_down.insert(keycode);
        else
            m_down.erase(keycode);
        return true;
    }
    bool tap(const Key& key, const QVector<Key>& modifiers, int paceMs, int afterMs)
    {
        const std::optional<Key> shift = named(QStringLiteral("Shift_L"));
        QVector<unsigned> held;
        for (const Key& modifier : modifiers)
            held << modifier.keycode;
        if (key.shift && shift)
            held << shift->keycode;
        for (unsigned keycode : std::as_const(held))
            if (!press(keycode, true))
                return false;
        if (!press(key.keycode, true))
            return false;
        sleepMs(paceMs / 2);
        if (!press(key.keycode, false))
            return false;
        for (auto it = held.crbegin(); it != held.crend(); ++it)
            if (!press(*it, false))
                return false;
        sleepMs(afterMs - paceMs / 2);
        return true;
    }

    KeyboardDevice m_device;
    QString m_layout;
    std::unique_ptr<XkbKeymapIndex> m_keymap;
    std::set<unsigned> m_down;
};

// XTEST, as xdotool types: one xdotool run for the whole script.
class XTestTypist : public Typist {
public:
    const char* name() const override { return "XTEST"; }

    bool type(const QString& script, int paceMs, const QString&) override
    {
        const QString pace = QString::number(paceMs);
        const auto seconds = [](int ms) { return QString::number(ms / 1000.0, 'f', 3); };
        QStringList arguments;
        QStringList keys;
        const QVector<Step> steps = parseScript(script);
        const auto flushKeys = [&](int afterMs) {
            if (keys.isEmpty())
                return;
            arguments << QStringLiteral("key") << QStringLiteral("--delay") << pace << keys;
            arguments << QStringLiteral("sleep") << seconds(afterMs);
            keys.clear();
        };
        for (int s = 0; s < steps.size(); ++s) {
            const Step& step = steps[s];
            const int after = pauseAfter(steps, s, paceMs);
            switch (step.kind) {
            case Step::Kind::Gap:
                break;
            case Step::Kind::Text:
                for (uint codePoint : step.value.toUcs4())
                    keys << keysymNameOf(codePoint);
                flushKeys(after);
                break;
            case Step::Kind::Key:
                keys << step.value;
                flushKeys(after);
                break;
            case Step::Kind::Hold: {
                QStringList parts = step.value.split(QLatin1Char('+'));
                arguments << QStringLiteral("keydown") << QStringLiteral("--delay")
                          << QStringLiteral("40") << step.value << QStringLiteral("sleep")
                          << seconds(120);
                for (auto it = parts.crbegin(); it != parts.crend(); ++it)
                    arguments << QStringLiteral("keyup") << *it << QStringLiteral("sleep")
                              << seconds(it + 1 == parts.crend() ? after : 30);
                break;
            }
            }
        }
        return xdotool(arguments);
    }
};

bool setLayout(const QString& layout)
{
    QProcess process;
    process.start(QStringLiteral("setxkbmap"), {layout});
    return process.waitForFinished(10000) && process.exitCode() == 0;
}

const QList<int> kPaces{12, 30, 120, 300};

// One row: what is typed, in which layout, and what the window shows then.
struct Row {
    const char* item;
    QString script;
    QString first;
    QString second = QString();
    QStringList lines = {};
    QString layout = QStringLiteral("us");
    QList<int> paces = kPaces;
};

QString shown(const QString& first, const QString& second, const QStringList& lines)
{
    QString text = QLatin1Char('"') + first + QLatin1Char('"');
    if (!second.isEmpty())
        text += QStringLiteral(" | \"%1\"").arg(second);
    if (!lines.isEmpty())
        text += QStringLiteral(" lines [\"%1\"]").arg(lines.join(QStringLiteral("\", \"")));
    return text;
}

class TypingPaceAcceptanceTest : public ProgramTest {
protected:
    void TearDown() override
    {
        m_device.letGo();
        setLayout(QStringLiteral("us"));
        ProgramTest::TearDown();
    }

    // A returning user whose triggers end with Space, Tab and Return (and
    // expand at once with instant), whose Ctrl+Alt+V pastes clip 0, with
    // "NEXTCOPY" and "SECONDCLIP" the newest clips of "History".
    static void prepare(bool instant)
    {
        QVariantMap settings = returningUser();
        for (const QLatin1String key :
             {DefaultsKey::TriggerClip, DefaultsKey::TrigrSpaceKey, DefaultsKey::TrigrTabKey,
              DefaultsKey::TrigrReturnKey, DefaultsKey::ClipCommandToggle})
            settings.insert(QString(key), true);
        settings.insert(DefaultsKey::InstantTrigger, instant);
        writeSettings(settings);
        changeProgramStore([](ClipStore& store) {
            const QDateTime now = QDateTime::currentDateTime();
            struct Trigger {
                const char* trigger;
                QString text;
                bool space;
            };
            const Trigger triggers[] = {
                {";kr", QStringLiteral("Kind regards, Gerd Example"), true},
                {";ns", QStringLiteral("NoSpaceText"), false},
                {"xq9", QStringLiteral("Trigger body %yyyy ends"), true},
                {";ab", QStringLiteral("Alpha Bravo"), true},
                {";пр", QStringLiteral("Привет мир"), true},
            };
            int age = 100;
            for (const Trigger& trigger : triggers)
                store.addClip(textCopy(trigger.text, ClipSetName::Favorites, now.addSecs(-age--)));
            store.addClip(
                textCopy(QStringLiteral("SECONDCLIP"), ClipSetName::History, now.addSecs(-10)));
            store.addClip(textCopy(QStringLiteral("NEXTCOPY"), ClipSetName::History, now));
            for (const Clip& clip : store.fetchAllClips())
                for (const Trigger& trigger : triggers)
                    if (clip.clipText == trigger.text)
                        store.updateClipTrigger(clip.id(), QStringLiteral("Trigger"),
                                                QString::fromUtf8(trigger.trigger), true, false,
                                                trigger.space);
        });
    }

    // Types every row with both typists at every pace into a fresh window;
    // the rows that show anything else are reported together, as a table.
    void runTable(const QVector<Row>& rows)
    {
        TessarineProcess app;
        launch(app);
        GtkEntry form(QStringLiteral("tessarine-form"), QString(), true, true);
        ASSERT_TRUE(form.waitUntilReady());
        ASSERT_TRUE(waitFor([&] { return isActiveWindowOf(form.processId()); }, 10000));
        XTestTypist xtest;
        Typist* typists[] = {&m_device, &xtest};
        QStringList failures;
        int runs = 0;
        QString layout = QStringLiteral("us");
        for (const Row& row : rows) {
            if (row.layout != layout) {
                ASSERT_TRUE(setLayout(row.layout));
                layout = row.layout;
                // The program places its keys anew in the new layout first.
                sleepMs(1000);
            }
            for (Typist* typist : typists) {
                for (int pace : row.paces) {
                    ++runs;
                    ASSERT_TRUE(form.clear());
                    // A caret move first: what the row types starts a run.
                    ASSERT_TRUE(typist->type(QStringLiteral("{End}") + row.script, pace, layout))
                        << typist->name() << " could not type " << row.script.toStdString();
                    QString got;
                    const auto showsRow = [&] {
                        const QString first = form.text();
                        const QString second = form.secondText();
                        const QStringList lines = form.lines();
                        got = shown(first, second, lines);
                        return first == row.first && second == row.second && lines == row.lines;
                    };
                    // Shown, and still shown a moment later: nothing came
                    // late.
                    const bool shows = waitFor(showsRow, 6000) && (sleepMs(250), showsRow());
                    const QString line =
                        QStringLiteral("%1 %2 %3 ms \"%4\" (%5)")
                            .arg(QString::fromLatin1(row.item), layout, QString::number(pace),
                                 row.script, QString::fromLatin1(typist->name()));
                    std::cout << (shows ? "  ok   " : "  FAIL ") << line.toStdString()
                              << (shows ? "" : "  shows " + got.toStdString()) << std::endl;
                    if (!shows)
                        failures << line + QStringLiteral(": expected ") +
                                        shown(row.first, row.second, row.lines) +
                                        QStringLiteral(", shows ") + got;
                }
            }
        }
        EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << runs << " rows:\n"
                                        << failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(app.terminate());
    }

    DeviceTypist m_device;
};

TEST_F(TypingPaceAcceptanceTest, TriggersHotKeysAndPastesAtEveryPace)
{
    prepare(false);
    if (HasFatalFailure())
        return;
    const QString year = QString::number(QDate::currentDate().year());
    const QString kr = QStringLiteral("Kind regards, Gerd Example");
    const QVector<Row> rows = {
        // The clip's space and the Space that ended the trigger are one.
        {"1, 2", QStringLiteral(";kr b"), kr + QStringLiteral(" b")},
        // Other layouts: the keys are others, the hold the same.
        {"1, 2",
         QStringLiteral(";kr b"),
         kr + QStringLiteral(" b"),
         QString(),
         {},
         QStringLiteral("de"),
         {12, 30}},
        {"1, 2",
         QStringLiteral(";пр б"),
         QStringLiteral("Привет мир б"),
         QString(),
         {},
         QStringLiteral("ru"),
         {12, 30}},
        // A Tab or Return that ends it comes after it, with no space before.
        {"1, 2", QStringLiteral(";kr{Tab}x"), kr, QStringLiteral("x")},
        {"1, 2", QStringLiteral(";kr{Return}z{Return}"), QString(), QString(),
         QStringList{kr, QStringLiteral("z")}},
        {"2", QStringLiteral("xq9 sl"), QStringLiteral("Trigger body %1 ends sl").arg(year)},
        // After a key that types no character, a trigger expands; the next
        // trigger typed on while an expansion is under way expands too.
        {"4", QStringLiteral("a{ctrl+s};ns b{F3}{Escape};ns c"),
         QStringLiteral("aNoSpaceText bNoSpaceText c")},
        {"4", QStringLiteral("a{ctrl+a}{Delete};ns b"), QStringLiteral("NoSpaceText b")},
        // A key typed 10 ms after the chord is let go comes after its paste.
        {"10", QStringLiteral("x{hold ctrl+alt+v}{gap 10}y"), QStringLiteral("xNEXTCOPYy")},
        {"10", QStringLiteral("x{hold super+1}{gap 10}y"), QStringLiteral("xSECONDCLIPy")},
    };
    runTable(rows);
}

TEST_F(TypingPaceAcceptanceTest, InstantTriggersAtEveryPace)
{
    prepare(true);
    if (HasFatalFailure())
        return;
    const QVector<Row> rows = {
        // What is typed after the trigger's last character comes after the
        // clip and its space.
        {"3", QStringLiteral(";abcd"), QStringLiteral("Alpha Bravo cd")},
        // After a key that types no character, the next one expands too,
        // also after a shortcut typed right after an expansion.
        {"3, 4", QStringLiteral("a ;nsd{Escape};nse"),
         QStringLiteral("a NoSpaceTextdNoSpaceTexte")},
        {"3, 4", QStringLiteral("a ;nsd{ctrl+s};nse"),
         QStringLiteral("a NoSpaceTextdNoSpaceTexte")},
        // A chord typed while the keys after a trigger's first key are
        // still held: what follows it comes after its paste.
        {"3, 10", QStringLiteral("x{hold super+1}{gap 10}y"), QStringLiteral("xSECONDCLIPy")},
        {"3, 10", QStringLiteral("x{hold ctrl+alt+v}{gap 10}y"), QStringLiteral("xNEXTCOPYy")},
    };
    runTable(rows);
}

} // namespace
