#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

enum class AlertStyle { Warning, Informational, Critical };

// What a modal alert shows.
struct AlertRequest {
    QString messageText;     // the title ("Error", "Warning")
    QString informativeText; // the message
    QStringList buttons;     // left to right as read; empty means one "OK"
    AlertStyle style = AlertStyle::Warning;
    // When set, the alert carries a "Don't show again" check box; ticking it
    // stores true under this settings key, and an alert whose key is already
    // true is not shown at all.
    QString suppressionKey;
    // The check box's text; empty: "Don't show again".
    QString suppressionTitle{};
    // The window the alert concerns: the alert belongs to it and the focus
    // goes back to it afterwards. Unset: the window of ours in front, if any.
    QPointer<QWidget> window{};
    // Whether the alert takes the keyboard as it comes up. A notice that
    // comes by itself while the user works in another application (a copy
    // there was dropped) comes up in front but leaves the keyboard where it
    // is: the keys meant for that application, its next copy, must not end
    // in the alert.
    bool takesKeyboard = true;
};

// How the user answered.
struct AlertAnswer {
    int button = 0; // index into the request's buttons (0 = first)
    bool suppressionChecked = false;
};

// Shows an alert and waits for the answer. The application uses a message
// box (MessageBoxPresenter); tests plug in one that answers by itself.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    virtual AlertAnswer present(const AlertRequest& request) = 0;
};
