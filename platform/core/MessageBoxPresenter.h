#pragma once

#include "platform/core/AlertPresenter.h"

#include <QPointer>

class QMessageBox;
class QWidget;

// Presents alerts as modal QMessageBoxes: the application is raised and the
// box activated first, so the alert comes up in front of whatever
// application the user is in (an alert that doesn't take the keyboard comes
// up in front and leaves the keyboard there). The box belongs to the window the alert
// concerns (the request's, else the window of ours in front), so that the
// focus goes back there when it closes. Its title bar holds the alert's
// title ("Tessarine" when it has only one text) and its body the message,
// once, laid out as wide as a message box lets a text be.
//
// Once the process is asked to end (endAlerts(), on SIGTERM or SIGINT), the
// alert being shown closes at once, as if closed without a choice, and no
// other is shown: a program whose event loop isn't running yet (a second
// copy, the share helpers) would otherwise wait for a click that may never
// come.
class MessageBoxPresenter : public AlertPresenter {
public:
    AlertAnswer present(const AlertRequest& request) override;

    void endAlerts();
    bool alertsEnded() const { return m_ended; }

    // The window an alert belongs to: the request's, else the active window
    // of the application when it is a window of ours (not a pop-up menu);
    // none when there is neither.
    static QWidget* ownerWindow(const AlertRequest& request);

    static constexpr const char* kSuppressionText = "Don't show again";

private:
    QPointer<QMessageBox> m_shown;
    bool m_ended = false;
};
