#pragma once

#include "platform/keyboard/KeyCombo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Global hot keys: a key combination pressed while any application is in
// front runs an action on the GUI thread. Hot keys are identified by a string;
// the action runs after the key press has been handled, so it may open menus,
// run modal dialogs or unregister its own hot key.
class HotKeyCenter {
public:
    enum class Result {
        Registered,
        DuplicateIdentifier,   // the identifier is registered; the earlier one stays
        InvalidCombination,    // no key for it on this keyboard, or a double tap
        TakenByAnotherProgram, // another X client holds the combination
        TakenByAnotherHotKey,  // one of our own hot keys has the combination
        Unavailable,           // no X display
    };

    virtual ~HotKeyCenter() = default;

    virtual Result registerHotKey(const QString& identifier, const KeyCombo& combo,
                                  std::function<void()> action) = 0;

    struct Request {
        QString identifier;
        KeyCombo combo;
        std::function<void()> action;
    };
    // Registers each in order, as registerHotKey() would one after the
    // other, and answers for each; a backend may check them all with one wait
    // for the display server.
    virtual QList<Result> registerHotKeys(const QList<Request>& requests);
    // Unregistering an identifier that is not registered does nothing.
    virtual void unregisterHotKey(const QString& identifier) = 0;
    virtual bool isRegistered(const QString& identifier) const = 0;
    virtual std::optional<KeyCombo> keyCombo(const QString& identifier) const = 0;
    virtual QStringList identifiers() const = 0;

    // While suspended, no hot key holds its keys: they reach the window that
    // has the focus (a hot-key recorder), and no action runs. Registrations
    // stay, are still checked as usual and hold their keys again on resume.
    virtual void setGrabsSuspended(bool suspended) = 0;
    virtual bool grabsSuspended() const = 0;

    // The modifiers (Carbon flags) whose key another program takes on its
    // own, as a window manager that opens its menu with the Super key does:
    // while that key is down the other program has the keyboard, so no hot
    // key with that modifier fires, although its registration succeeded.
    // Asked of the display server at each call; 0 where it can't be told.
    virtual quint32 modifiersTakenByAnotherProgram() { return 0; }

    // The combination a key press in one of our own windows stands for, from
    // the event's native key code and modifier state (QKeyEvent's
    // nativeScanCode() and nativeModifiers()), as the hot-key recorder stores
    // it: digits by position, other keys by what the layout types there. None
    // for keys no combination can hold.
    virtual std::optional<KeyCombo> keyComboForKeyPress(quint32 nativeScanCode,
                                                        quint32 nativeModifiers) const = 0;
};

// For console lines: "registered", "taken by another program", ...
const char* hotKeyResultText(HotKeyCenter::Result result);
