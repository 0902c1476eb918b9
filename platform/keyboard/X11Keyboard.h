#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>

class SyntheticKeyJournal;
class X11ModifierMap;
class XkbKeymapIndex;

// The keyboard as our hot keys and synthetic keys see it: one X connection of
// their own, the current XKB keymap and modifier map, the passive grabs we
// hold and the synthetic key events we send. Grabs, their release around a
// synthetic chord and the chord itself all go over this one connection, so
// the server handles them in the order we send them. GUI thread only.
class X11Keyboard : public QObject {
    Q_OBJECT
public:
    // Connects to $DISPLAY; isValid() tells whether that worked and the
    // server has XKB and XTEST.
    explicit X11Keyboard(QObject* parent = nullptr);
    ~X11Keyboard() override;

    bool isValid() const;
    std::shared_ptr<SyntheticKeyJournal> journal() const;

    // The rest serves the backends of this folder.

    // Handles what the server has reported meanwhile (a new keymap, another
    // layout group), so the answers below are current.
    void refresh();
    const XkbKeymapIndex* keymap() const;
    // The layout group the user types in now, asked of the server.
    int currentGroup();
    // The group as last reported; follows the server without a round trip.
    int reportedGroup() const;

    const X11ModifierMap& modifierMap() const;
    // The modifiers a grab is made for, without the lock bits.
    quint16 significantModifiers() const;
    // Every combination of Caps Lock, Num Lock and Scroll Lock.
    QVector<quint16> lockVariants() const;
    QVector<quint32> pressedKeys();

    // Grabs the key with the modifiers and every lock variant on the root
    // window; false, with nothing grabbed, when another client holds any of
    // them. Grabs are counted: a second grab of the same key and modifiers
    // only counts, and the last ungrab releases it.
    bool grabKey(quint32 keycode, quint16 modifiers);
    // grabKey() for each key in order, answered with one wait for the server.
    // With freezing, a caught press freezes the keyboard until it is handled
    // (the keys after it, and its release, wait in the server; see
    // holdTyping()).
    struct KeyGrab {
        quint32 keycode = 0;
        quint16 modifiers = 0;
        bool operator==(const KeyGrab&) const = default;
    };
    QVector<bool> grabKeys(const QVector<KeyGrab>& keys, bool freezing = false);
    void ungrabKey(quint32 keycode, quint16 modifiers);
    // Our grabs with exactly these modifiers on the key.
    bool isGrabbed(quint32 keycode, quint16 modifiers) const;
    // Lets go of the keyboard that a grabbed key press took, so that a menu
    // the hot key opens can take it; the server has let go when this returns.
    void releaseKeyboard();
    // Whether grabbedKeyPressed() tells auto-repeat from a new press (the
    // server has XInput 2).
    bool tellsRepeats() const;
    // While grabbedKeyPressed() is reported: whether the press came through a
    // grab that froze the keyboard (grabKeys() with freezing).
    bool reportedPressFroze() const;

    // Sends one key event through XTEST, noted in the journal first.
    void sendKey(quint32 keycode, bool press);
    // Lets a key up that is down on the server, the application with the
    // keyboard never having got its press (see X11KeysDown::liftUnseen()).
    void liftUnseen(quint32 keycode);
    // Presses a key the user held before a chord down again; it is released
    // on XTEST's side once the user lets it go, so that a later synthetic
    // press of it is not lost. A press held back with the user's typing is
    // left to the hold, which types it in its turn.
    void pressAgainForUser(quint32 keycode);
    // Releases the keys pressed again for the user that are no longer down.
    void releaseKeysLetGo(const QVector<quint32>& pressed);
    // Releases our grabs of the key with these modifiers, for a synthetic
    // chord to pass, and takes them again afterwards.
    void suspendGrab(quint32 keycode, quint16 modifiers);
    void resumeGrab(quint32 keycode, quint16 modifiers);
    // A spare key bound to the keysym for a few seconds, for keysyms the
    // layout does not have; none when no key is free.
    std::optional<quint32> temporaryKeyFor(quint32 keysym);
    QVector<quint32> temporaryKeys() const;
    void flush();
    // Waits until the server has handled everything sent to it so far, and
    // reads what it reported meanwhile (grabbed key presses among it).
    void sync();
    // Waits until the server has handled everything sent to it so far (the
    // keys sent among it have reached the application), without reading
    // what it reported: that is read on the next turn of the event loop.
    void waitUntilHandled();

    // Holds back what the user types, on every keyboard (the XTEST one other
    // programs type through among them): their keys come to us, while our
    // own synthetic keys still reach the application. releaseTyping() types
    // them, in order; so does the end of the bound, in case nobody does.
    // Called from a grabbedKeyPressed() handler, what reached us through the
    // grab after that press is held too, and the grab is let go. False when
    // nothing could be held (the key was not caught for good).
    bool holdTyping();
    // Lets what the user types pass until every key now down is let go, then
    // holds it as holdTyping() does.
    bool holdTypingAfterRelease();
    // releaseTyping() comes once a paste under way has been fetched: the
    // typing held waits that long, not only the few seconds of the bound.
    void typingWaitsForPaste();
    void releaseTyping();
    bool holdsTyping() const;
    // The longest a hold lasts, from when it takes the keyboards (for the
    // holds that start from now on; half a minute unless set).
    void setTypingHoldBound(int milliseconds);
    // Whether an event of the key (press or release) reached us while
    // typing was being held (through the grab that caught a key, before the
    // keyboards were ours): the hold types it again later. Each such event
    // is told once, to the monitor, which passes over it; the hold types
    // nothing again until the monitor has passed over all of them, so that
    // it never takes a key typed again for the one it passed over.
    // Without press, the key's first such event.
    bool tookKey(quint32 keycode, std::optional<bool> press);
    void forgetTakenKeys();
    // A key press a grab of ours caught, typed as the user typed it: the same
    // key, with the modifiers the user holds, past our own grabs of it.
    void typeAgain(quint32 keycode);

    // Whether the window with the input focus is one of this program's.
    bool focusIsOurs();

    // WM_CLASS instance and class of the active window (empty when none).
    QStringList activeWindowClass();
    // The top-level window that keys typed now go into (0 when none).
    quint32 keyboardWindow();

Q_SIGNALS:
    void keymapChanged();
    void groupChanged();
    // A grabbed key went down; the modifiers are those of significantModifiers().
    // A repeat is the auto-repeat of a key held down since an earlier press
    // (known only where tellsRepeats()).
    void grabbedKeyPressed(quint32 keycode, quint16 modifiers, bool repeat);

private:
    void readEvents();
    // A freezing grab let go: a press it caught may still come.
    void rememberLetGo(quint32 key, quint32 since, quint32 until);
    // Whether the press of that event (its sequence number) was caught by a
    // grab of ours that freezes the keyboard, one let go since among them.
    bool pressFroze(quint32 key, quint32 sequence) const;
    void selectRawKeys();
    void reloadKeymap();
    void restoreTemporaryKeys();

    struct Impl;
    std::unique_ptr<Impl> d;
};
