#pragma once

#include <QString>

#include <functional>

class QObject;

// Whether this process may watch the keyboard and send keys to other
// programs. On X11 there is nothing to grant: the session has to be X11 with
// the XTEST, RECORD and XFIXES extensions. There is no prompt to show.
class Accessibility {
public:
    virtual ~Accessibility();

    virtual bool isProcessTrusted() = 0;
    // One sentence for the user on what is missing; empty when trusted.
    virtual QString problem() = 0;

    // Runs the test on a worker thread and hands the answer to the handler on
    // the context object's thread (never synchronously inside this call). This
    // object must outlive the check; it lives as long as the application.
    void checkTrust(QObject* context, std::function<void(bool trusted)> handler);
};
