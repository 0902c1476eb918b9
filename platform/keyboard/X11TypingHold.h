#pragma once

#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class SyntheticKeyJournal;
class XcbConnection;

// Internal to the keyboard backends: what the user types, held back from the
// application for a moment and then typed in order, before anything typed
// later. Every keyboard is grabbed: the user's own, and the XTEST keyboard
// through which other programs type (remote desktops, on-screen keyboards,
// xdotool), so their keys come to us. Our own synthetic keys go out through
// that same XTEST keyboard: its grab is let go for them alone, with the
// server grabbed meanwhile so that no other program's key slips through,
// and taken again.
//
// Letting go types the held keys one press at a time, each once the global
// monitor has seen the one before (when a monitor runs), so that what a key
// starts there (the end key of a trigger, held back in its turn) happens
// before the keys after it reach the application. The last keys are typed
// with the server grabbed, so that nothing typed later overtakes them.
//
// All on the keyboard's connection, on the GUI thread.
class X11TypingHold : public QObject {
    Q_OBJECT
public:
    // A hold ends after this long in any case (the key that started it was
    // never reported, and nobody lets go)...
    static constexpr int kLongestHoldMs = 3000;
    // ...or, once it waits for a paste (waitForPaste()), after this long: well
    // past the longest a paste waits for its target to fetch it.
    static constexpr int kLongestPasteHoldMs = 30000;
    // Keys pass until the keys held down are let go, for this long at most.
    static constexpr int kLongestPassMs = 10000;
    // The keyboards taken are let go this long after they were taken at the
    // latest, whatever the paste they wait for does: the user can't end a
    // hold, so its bound is set when it starts and nothing moves it.
    static constexpr int kHoldBoundMs = kLongestPasteHoldMs;
    // After a click, or another active window, the hold ends once the window
    // manager has had this long to put the keyboard where it goes.
    static constexpr int kTurnSettlingMs = 300;
    // How long a retyped key waits for the monitor at most.
    static constexpr int kMonitorWaitMs = 250;
    // How long a key waits at most for another program to let it go on the
    // XTEST keyboard: as long as a hand holds a modifier while it types
    // (typed again while that program still has it down, the press would
    // come to nothing and the keys after it would come without it).
    static constexpr int kXTestWaitMs = 2000;

    // Typed again as the user's typing: the global monitor passes over the
    // keys that reached it through a grab of ours before the keyboards were
    // taken (tookKey()), and sees them now, in order.
    struct Key {
        quint32 keycode = 0;
        bool press = true;
        // When the user typed it, in server time (0 when unknown).
        quint32 time = 0;
    };

    X11TypingHold(XcbConnection& connection, std::shared_ptr<SyntheticKeyJournal> journal,
                  QObject* parent = nullptr);
    ~X11TypingHold() override;

    // Reads what the server reported meanwhile; the key events of the
    // grabbed keyboards come back through keyEvent() and coreKeyEvent().
    void setEventReader(std::function<void()> read);
    // The bound of the holds that start from now on (kHoldBoundMs unless
    // set).
    void setHoldBound(int milliseconds);
    // Which keys are modifiers in the keymap in use.
    void setModifierTest(std::function<bool(quint32 keycode)> isModifier);

    // Holds what is typed from now on. The caught keys reached us through a
    // grab of ours before the keyboards were taken (and a core grab of ours
    // is let go): they are held first. Holding already, the typing held
    // waits from here, also when it was being typed or passing. False when
    // no keyboard could be taken (the caught keys are typed at once).
    bool hold(const QVector<Key>& caught);
    // Lets what is typed pass until every key now down (lock keys aside) is
    // let go, then holds. Holding already: what is typed again goes on until
    // the keys we typed down for the user are let go, then waits for
    // release().
    bool holdAfterRelease(const QVector<quint32>& lockKeys);
    // release() comes once a paste under way has been fetched, which a
    // target slow to take its keys (a busy machine, a screen reader that
    // answers for each key) may take long to do: the hold waits for it up to
    // kLongestPasteHoldMs. Nothing unless keys are held or passing.
    void waitForPaste();
    // Types what was held, in turns, then lets the keyboards go.
    void release();
    // Types what was held at once and lets the keyboards go (the connection
    // is about to close).
    void releaseNow();
    bool isHolding() const { return !m_devices.isEmpty(); }
    // Whether the key went down in what is held, not yet typed.
    bool holdsPressOf(quint32 keycode) const;
    // Between hold() and the keyboards being ours: core key events that
    // reach us now are part of the typing held.
    bool takesKeyboards() const { return m_taking; }

    // A key event of a grabbed keyboard, by the device it came from.
    void keyEvent(quint16 device, quint32 keycode, bool press, quint32 time);
    void coreKeyEvent(quint32 keycode, bool press, quint32 time);

    // The user clicked, or another window became the active one, at that
    // server time: the hold ends. What they typed before goes to the
    // window they typed it in, when it still has the keyboard, and is
    // dropped when another has it now (never typed into another window);
    // what they typed since goes to the window that has it, in order.
    void userTurned(quint32 time, bool click);

    // Around our own synthetic keys: the XTEST keyboard's grab is let go
    // between the two, for them alone. Nothing when nothing is held.
    void beginOwnKeys();
    void endOwnKeys();

    // The monitor has seen the keys typed again (SyntheticKeyJournal).
    void monitorSawRetypedKeys();
    // Whether an event of the key (press or release; without press, its
    // first) reached us while the keyboards were being taken: typed again
    // later, it is told once, to the monitor, which passes over it. Nothing
    // is typed again until the monitor has passed over all of them, so that
    // it never takes a key typed again for one it passed over.
    bool tookKey(quint32 keycode, std::optional<bool> press);
    void forgetTakenKeys();

Q_SIGNALS:
    // Keys typed down for the user whose release had not come when the
    // keyboards were let go: the user lets them go on their own keyboard.
    void keysLeftDown(const QVector<quint32>& keycodes);
    // A key typed up for the user (one left down before among them).
    void keyTypedUp(quint32 keycode);

private:
    enum class Phase { Off, Passing, Holding, Releasing };
    struct Device {
        quint16 id = 0;
        bool xtest = false;
    };

    bool takeKeyboards(Phase phase, const QVector<quint32>& lockKeys);
    void typeNextTurn();
    bool finishRelease();
    // Once every key of a chord typed again for the user is up, what follows
    // waits for release(); true then.
    bool holdIfChordLetGo();
    // What is typed from here waits again (for release(), or the bound);
    // the turn under way ends.
    void holdAgain();
    // With nothing held left to type and keys of such a chord still down:
    // they pass from here as after a chord typed while nothing was held;
    // true then.
    bool passRestOfChord();
    void typeHeldKey(const Key& key, QSet<quint32>& down);
    void pass(quint32 keycode, bool press);
    void send(quint32 keycode, bool press);
    QSet<quint32> keysDownOnServer();
    // The keys another program holds on the XTEST keyboard, let up
    // while our own keys pass, are pressed again.
    void pressLiftedAgain();
    // The keys down on the XTEST keyboard, as the server has them.
    QSet<quint32> xtestKeysDown();
    void readPending();
    void scheduleNextTurn();

    // The top-level window keys typed now go into (none: 0).
    quint32 keyboardWindow();
    void endAfterTurn();
    // When another window has the keyboard than the one the hold began in,
    // the keys typed for that one are dropped, and what is typed from here
    // belongs to the new one.
    void keepKeysInTheirWindow();

    XcbConnection& m_x;
    std::shared_ptr<SyntheticKeyJournal> m_journal;
    // The window that had the keyboard when the keyboards were taken: what
    // is held was typed into it.
    quint32 m_window = 0;
    // The last click or change of the active window during the hold, in
    // server time.
    std::optional<quint32> m_lastTurn;
    std::function<void()> m_read;
    std::function<bool(quint32)> m_isModifier;
    QVector<Device> m_devices;
    Phase m_phase = Phase::Off;
    bool m_taking = false;
    QVector<Key> m_queue;
    // Key events that reached us while the keyboards were being taken, which
    // the monitor has not passed over yet.
    QVector<Key> m_took;
    // While keys pass: the keys still down.
    QSet<quint32> m_passingDown;
    // Keys we typed down for the user whose release we have not typed.
    QSet<quint32> m_typedDown;
    // A chord came in the keys typed again: these of its keys are still down.
    QSet<quint32> m_chordDown;
    bool m_chordTyped = false;
    bool m_passageOpen = false;
    bool m_waitingForMonitor = false;
    // Keys another program holds down on the XTEST keyboard (its presses
    // came to us, their releases not yet): typed there by us meanwhile, a
    // release of ours would swallow that program's own.
    QSet<quint32> m_xtestDown;
    bool m_waitingForXTest = false;
    QVector<quint32> m_lifted;
    QVector<quint32> m_pressedBehind;
    QTimer m_xtestWait;
    bool m_turnScheduled = false;
    // The hold waits for a paste: its bound is kLongestPasteHoldMs.
    bool m_pasteAwaited = false;
    QTimer m_bound;
    // The hold's own bound, from the moment it took the keyboards.
    QTimer m_holdBound;
    QTimer m_turnSettling;
    int m_holdBoundMs = kHoldBoundMs;
    // The passage opened for our keys ends by the next turn of the event
    // loop at the latest: the server is grabbed meanwhile.
    bool m_passageEndScheduled = false;
    QTimer m_monitorWait;
};
