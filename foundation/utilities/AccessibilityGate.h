#pragma once

#include <QString>

#include <functional>

class Accessibility;
class Alert;

// The test every synthetic paste and keystroke passes first. On X11 "trust"
// means an X11 session with the extensions the program needs; there is no
// prompt. When the test fails, the handler installed by the application shell
// runs (the application's own handler tells the user what is missing and
// quits); without a handler nothing further happens.
class AccessibilityGate {
public:
    using UntrustedHandler = std::function<void(const QString& problem)>;

    explicit AccessibilityGate(Accessibility& accessibility, UntrustedHandler onUntrusted = {});

    void setUntrustedHandler(UntrustedHandler handler) { m_onUntrusted = std::move(handler); }

    // True when the program may send keys; otherwise runs the handler and
    // answers false, and the caller does nothing further.
    bool ensureAccessibilityAccess();

    // The application's handler: a modal alert with what is missing, then
    // quit (by default the application quits once the caller has returned).
    static UntrustedHandler alertAndQuit(Alert& alert, std::function<void()> quit = {});

private:
    Accessibility& m_accessibility;
    UntrustedHandler m_onUntrusted;
};
