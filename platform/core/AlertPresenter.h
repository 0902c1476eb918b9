#pragma once

#include <QString>
#include <QStringList>

enum class AlertStyle { Warning, Informational, Critical };

// What a modal alert shows.
struct AlertRequest {
    QString messageText;     // the bold title line ("Error", "Warning")
    QString informativeText; // the explanation below it
    QStringList buttons;     // left to right as read; empty means one "OK"
    AlertStyle style = AlertStyle::Warning;
    // When set, the alert carries a "Don't show again" check box; ticking it
    // stores true under this settings key, and an alert whose key is already
    // true is not shown at all.
    QString suppressionKey;
    // The check box's text; empty: "Don't show again".
    QString suppressionTitle{};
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
