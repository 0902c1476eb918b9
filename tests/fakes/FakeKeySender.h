#pragma once

#include "platform/keyboard/KeySender.h"

#include <QStringList>

#include <functional>

// Records what would have been typed: "paste", "copy", "backspace 3",
// "shift+space", "key 0xff09" (with "shift+" before it when asked), in order.
// Keys are never held: afterKeysReleased() runs its work at once.
class FakeKeySender : public KeySender {
public:
    bool sendPaste() override;
    bool sendCopy() override;
    bool sendBackspaces(int count) override;
    bool sendShiftSpace() override;
    bool sendKey(quint32 keysym, bool shift) override;
    quint32 keyboardWindow() override { return m_window; }
    void afterKeysReleased(int timeoutMs, QObject* context, std::function<void()> then) override;

    QStringList sent() const { return m_sent; }
    // The window keyboardWindow() answers (1 unless set).
    void setKeyboardWindow(quint32 window) { m_window = window; }
    void clear() { m_sent.clear(); }
    // With false every call sends nothing and returns false.
    void setAvailable(bool available) { m_available = available; }
    // Called with each entry as it is sent (for tests that watch the order of
    // keys and other effects).
    void setObserver(std::function<void(const QString&)> observer)
    {
        m_observer = std::move(observer);
    }

private:
    bool record(const QString& entry);

    QStringList m_sent;
    bool m_available = true;
    quint32 m_window = 1;
    std::function<void(const QString&)> m_observer;
};
