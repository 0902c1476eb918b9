#pragma once

#include "platform/keyboard/KeyHold.h"

#include "platform/keyboard/X11Keyboard.h"

#include <QHash>
#include <QObject>
#include <QVector>

#include <memory>

// Held keys as passive grabs on the root window, on the keyboard's own
// connection, with and without Shift, in every lock variant: the keys that
// type a held character are those of the layout group in use, at its first
// two levels. A caught press holds the keyboards until releaseTyping() (see
// X11Keyboard::holdTyping()), and lets the grab go.
class X11KeyHold : public QObject, public KeyHold {
    Q_OBJECT
public:
    explicit X11KeyHold(std::shared_ptr<X11Keyboard> keyboard, QObject* parent = nullptr);
    ~X11KeyHold() override;

    void holdKeys(const QList<int>& keyCodes, const QStringList& characters) override;
    bool wasHeldBack(const MonitoredEvent& event) override;
    bool comesAgain(const MonitoredEvent& event) override;
    void handOn(const MonitoredEvent& event) override;
    void holdTypingAfterRelease() override;
    void typingWaitsForPaste() override;
    void releaseTyping() override;

private:
    // The grabs the held keys and characters take in the keymap in use.
    QVector<X11Keyboard::KeyGrab> wanted() const;
    // Takes the grabs wanted now and lets go of the others.
    void place();
    void ungrab();
    void keyPressed(quint32 keycode, quint16 modifiers);

    std::shared_ptr<X11Keyboard> m_keyboard;
    QList<int> m_keyCodes;
    QStringList m_characters;
    QVector<X11Keyboard::KeyGrab> m_grabs;
    // Caught presses the monitor has not asked about yet (key codes).
    QVector<quint32> m_caught;
    // The window each key was last caught in (the one it was typed into).
    QHash<quint32, quint32> m_caughtIn;
};
