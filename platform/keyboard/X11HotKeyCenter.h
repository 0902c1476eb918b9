#pragma once

#include "platform/keyboard/HotKeyCenter.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <memory>

class X11Keyboard;

// Global hot keys as passive key grabs on the root window, one for every
// combination of Caps Lock, Num Lock and Scroll Lock so that the locks do not
// matter. The keys are worked out from the current layout and taken again
// whenever the keymap or the layout group changes.
class X11HotKeyCenter : public QObject, public HotKeyCenter {
    Q_OBJECT
public:
    explicit X11HotKeyCenter(std::shared_ptr<X11Keyboard> keyboard, QObject* parent = nullptr);
    ~X11HotKeyCenter() override;

    Result registerHotKey(const QString& identifier, const KeyCombo& combo,
                          std::function<void()> action) override;
    QList<Result> registerHotKeys(const QList<Request>& requests) override;
    void unregisterHotKey(const QString& identifier) override;
    bool isRegistered(const QString& identifier) const override;
    std::optional<KeyCombo> keyCombo(const QString& identifier) const override;
    QStringList identifiers() const override;
    void setGrabsSuspended(bool suspended) override;
    bool grabsSuspended() const override { return m_suspended; }
    std::optional<KeyCombo> keyComboForKeyPress(quint32 nativeScanCode,
                                                quint32 nativeModifiers) const override;
    // Each modifier's first key is grabbed alone for a moment: a refusal
    // means another client holds it.
    quint32 modifiersTakenByAnotherProgram() override;

private:
    struct Registration {
        KeyCombo combo;
        std::function<void()> action;
        QVector<quint32> keycodes; // grabbed now
        quint16 modifiers = 0;
    };
    struct Placement {
        QVector<quint32> keycodes;
        quint16 modifiers = 0;
    };

    Placement placementOf(const KeyCombo& combo) const;
    // Why the combination can't be registered before its keys are asked for;
    // Registered when nothing stands in the way.
    Result precheck(const QString& identifier, const KeyCombo& combo) const;
    // Requests none of which repeats another's identifier or combination.
    QList<Result> registerRun(const QList<Request>& requests);
    void keep(const QString& identifier, Registration registration);
    bool grab(const Placement& placement);
    void ungrab(const Registration& registration);
    void placeAgain();
    // Grabs the registration's keys where the placement puts them; a key the
    // keyboard lacks or another program holds is one console line.
    void grabAgain(const QString& identifier, Registration& registration,
                   const Placement& placement);
    void keyPressed(quint32 keycode, quint16 modifiers, bool repeat);
    void watchHeldKeys();

    std::shared_ptr<X11Keyboard> m_keyboard;
    QMap<QString, Registration> m_registrations;
    // Without XInput 2: keys that fired and are still down, polled until up.
    QSet<quint32> m_heldKeys;
    QTimer m_heldKeyTimer;
    bool m_suspended = false;
};
