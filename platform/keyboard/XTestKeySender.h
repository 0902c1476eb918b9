#pragma once

#include "platform/keyboard/KeySender.h"

#include <QVector>

#include <functional>

#include <memory>

class X11Keyboard;

// Synthetic keys through XTEST on the keyboard's own connection. The keys are
// looked up in the current layout and group, so the chord arrives as Ctrl+V
// whether the user types in a US, German, Dvorak or Russian layout; a keysym
// the layout lacks altogether is bound to a spare key for a moment.
class XTestKeySender : public KeySender {
public:
    explicit XTestKeySender(std::shared_ptr<X11Keyboard> keyboard);

    // Puts what is on the clipboard on the primary selection as well, for a
    // paste into xterm; true once it is there. Without it nothing is pasted
    // into xterm.
    void setPrimarySelectionLender(std::function<bool()> lend);

    bool sendPaste() override;
    bool sendCopy() override;
    bool sendBackspaces(int count) override;
    bool sendShiftSpace() override;
    bool sendKey(quint32 keysym, bool shift) override;
    quint32 keyboardWindow() override;
    void afterKeysReleased(int timeoutMs, QObject* context, std::function<void()> then) override;

private:
    struct Chord {
        quint16 modifiers = 0; // X modifier bits to hold: Control, Shift, Alt
        quint32 keysym = 0;
        int repeat = 1;
    };
    // The paste (V) or copy (C) chord of the application in front.
    bool sendClipboardChord(quint32 keysym);
    bool sendToXTerm(quint32 keysym);
    bool send(const Chord& chord);

    std::shared_ptr<X11Keyboard> m_keyboard;
    std::function<bool()> m_lendPrimarySelection;
};
