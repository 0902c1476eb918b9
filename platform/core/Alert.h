#pragma once

#include "platform/core/AlertPresenter.h"

class Settings;

// Modal alerts with an optional "Don't show again" box kept as a setting.
// The presenter decides how the alert reaches the user (a message box in the
// application, an automatic answer in tests).
class Alert {
public:
    // Returned by run() when the alert was suppressed earlier and not shown.
    static constexpr int kSuppressed = -1;

    // Neither pointer is owned; both must outlive the Alert. defaults may be
    // null when no alert uses a suppression key.
    Alert(AlertPresenter* presenter, Settings* settings);

    // Shows the alert and returns the index of the button pressed (0 = the
    // first), or kSuppressed. Called from a worker thread, it shows the alert
    // on the GUI thread and blocks until it is answered.
    int run(const AlertRequest& request);

    // Shortcuts: one "OK" button.
    void showWarning(const QString& messageText, const QString& informativeText);
    void showInformation(const QString& messageText, const QString& informativeText);

    AlertPresenter* presenter() const { return m_presenter; }

private:
    AlertPresenter* m_presenter;
    Settings* m_settings;
};
