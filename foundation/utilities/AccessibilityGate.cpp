/*
 * Asks the Accessibility object for its verdict afresh on each call, and on refusal hands its
 * description of the problem to an optional handler. The ready-made handler shows that text in an
 * alert and then runs a quit function.
 */
#include "foundation/utilities/AccessibilityGate.h"

#include "foundation/utilities/AlertHelpers.h"
#include "platform/x11/Accessibility.h"

#include <QCoreApplication>
#include <QMetaObject>

AccessibilityGate::AccessibilityGate(Accessibility& accessibility, UntrustedHandler onUntrusted)
    : m_accessibility(accessibility), m_onUntrusted(std::move(onUntrusted))
{}

bool AccessibilityGate::ensureAccessibilityAccess()
{
    if (m_accessibility.isProcessTrusted())
        return true;
    if (m_onUntrusted)
        m_onUntrusted(m_accessibility.problem());
    return false;
}

AccessibilityGate::UntrustedHandler AccessibilityGate::alertAndQuit(Alert& alert,
                                                                    std::function<void()> quit)
{
    if (!quit) {
        quit = [] {
            // Once the caller has unwound.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
        };
    }
    // The alert is captured by reference and must outlive the handler, which owns its quit
    // function. Quitting comes second, after the alert has been answered.
    return [&alert, quit = std::move(quit)](const QString& problem) {
        showAlert(alert, QStringLiteral("Error"), problem);
        quit();
    };
}
