/*
 * Finds out once whether the session offers what the program needs, and keeps the answer as a
 * sentence for the user, empty when nothing is missing. Both public questions go through
 * problem(), which runs the test on first use.
 */
#include "platform/x11/X11Accessibility.h"

#include "platform/x11/DisplayServer.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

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
    // Held during the test as well, so a second thread asking meanwhile waits for the first result
    // instead of testing again.
    QMutexLocker lock(&m_lock);
    // Unset means not tested yet, while a set but empty text means nothing is missing.
    if (!m_problem)
        m_problem = test();
    return *m_problem;
}

QString X11Accessibility::test()
{
    // Comes before the connection attempt, because a Wayland session often runs an X server for
    // older programs and connecting to it would succeed.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("Tessarine needs an X11 session to paste into other programs and "
                              "watch the clipboard; this is a Wayland session. Log in with an "
                              "X11 session and start Tessarine again.");
    XcbConnection x;
    if (!x.isValid()) {
        // Tries the display again for a more exact reason; the general sentence covers the case
        // where that trial finds nothing wrong.
        const QString display = x11DisplayProblem();
        return display.isEmpty() ? QStringLiteral("Tessarine can't connect to the X11 display.")
                                 : display;
    }
    // Asked together: one wait for the server.
    const QList<QByteArray> extensions{"XTEST", "RECORD", "XFIXES"};
    QList<xcb_query_extension_cookie_t> asked;
    for (const QByteArray& extension : extensions)
        asked << xcb_query_extension(x.get(), extension.size(), extension.constData());
    QStringList missing;
    for (qsizetype i = 0; i < extensions.size(); ++i) {
        XcbReply<xcb_query_extension_reply_t> reply(
            xcb_query_extension_reply(x.get(), asked.at(i), nullptr));
        // A request that failed counts as a missing extension.
        if (!reply || !reply->present)
            missing.append(QString::fromLatin1(extensions.at(i)));
    }
    if (!missing.isEmpty())
        return QStringLiteral("Tessarine needs the X server extensions XTEST, RECORD and "
                              "XFIXES to paste into other programs and watch the keyboard and "
                              "the clipboard. Missing here: %1.")
            .arg(missing.join(QStringLiteral(", ")));
    return {};
}
