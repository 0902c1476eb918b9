#pragma once

#include "platform/x11/Accessibility.h"

#include <QMutex>

#include <optional>

// The X11 test: a display that is reachable, a session that is not Wayland,
// and the extensions synthetic keys, the key monitor and the clipboard need.
// Tested once; the answer doesn't change during a session.
class X11Accessibility : public Accessibility {
public:
    X11Accessibility();
    ~X11Accessibility() override;

    bool isProcessTrusted() override;
    QString problem() override;

private:
    QString test();

    QMutex m_lock;
    std::optional<QString> m_problem;
};
