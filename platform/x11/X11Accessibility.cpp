#include "platform/x11/X11Accessibility.h"

#include "platform/x11/DisplayServer.h"
#include "platform/x11/XcbConnection.h"

#include <QMutexLocker>
#include <QStringList>

X11Accessibility::X11Accessibility() = default;

X11Accessibility::~X11Accessibility() = default;

bool X11Accessibility::isProcessTrusted()
{
    return problem().isEmpty();
}

QString X11Accessibility::problem()
{
    QMutexLocker lock(&m_lock);
    if (!m_problem)
        m_problem = test();
    return *m_problem;
}

QString X11Accessibility::test()
{
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("Tessarine needs an X11 session to paste into other programs and "
                              "watch the clipboard; this is a Wayland session. Log in with an "
                              "X11 session and start Tessarine again.");
    const QString display = x11DisplayProblem();
    if (!display.isEmpty())
        return display;
    XcbConnection x;
    if (!x.isValid())
        return QStringLiteral("Tessarine can't connect to the X11 display.");
    QStringList missing;
    for (const char* extension : {"XTEST", "RECORD", "XFIXES"}) {
        if (!x.hasExtension(extension))
            missing.append(QString::fromLatin1(extension));
    }
    if (!missing.isEmpty())
        return QStringLiteral("Tessarine needs the X server extensions XTEST, RECORD and "
                              "XFIXES to paste into other programs and watch the keyboard and "
                              "the clipboard. Missing here: %1.")
            .arg(missing.join(QStringLiteral(", ")));
    return {};
}
