/*
 * Builds X11Accessibility under different environments and checks both its verdict and the text it
 * gives for a refusal. The first test uses the session as it stands; the others change a variable
 * through ScopedEnvironment and only then build the object. One of them starts a second X server
 * and points DISPLAY at it for an inner block.
 */
#include "Tools.h"
#include "platform/x11/X11Accessibility.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets an environment variable for one scope.
class ScopedEnvironment {
public:
    // The initialisers save the old state before the body changes it. A null value unsets the
    // variable, while an empty one that isn't null sets it to the empty string. Only the pointer
    // to the name is kept, so the name must outlive the object; the tests pass literals.
    ScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // An unset variable and an empty one both read back as empty, so m_had decides whether to
        // restore or to unset.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

} // namespace

TEST(X11Accessibility, TrustedOnTheTestSessionWithItsExtensions)
{
    X11Accessibility accessibility;
    EXPECT_TRUE(accessibility.isProcessTrusted());
    EXPECT_TRUE(accessibility.problem().isEmpty());

    QObject context;
    std::optional<bool> answer;
    accessibility.checkTrust(&context, [&](bool trusted) { answer = trusted; });
    EXPECT_FALSE(answer.has_value()); // never inside the call
    ASSERT_TRUE(waitFor([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
}

TEST(X11Accessibility, WaylandSessionIsRefused)
{
    // Declared before the object under test and so destroyed after it: the variable holds for that
    // object's whole life.
    ScopedEnvironment wayland("WAYLAND_DISPLAY", "wayland-0");
    X11Accessibility accessibility;
    EXPECT_FALSE(accessibility.isProcessTrusted());
    EXPECT_TRUE(accessibility.problem().contains(QLatin1String("Wayland")));
}

TEST(X11Accessibility, NoDisplayIsRefused)
{
    ScopedEnvironment display("DISPLAY", QByteArray());
    X11Accessibility accessibility;
    EXPECT_FALSE(accessibility.isProcessTrusted());
    EXPECT_TRUE(accessibility.problem().contains(QLatin1String("DISPLAY")));
}

TEST(X11Accessibility, MissingExtensionIsNamed)
{
    // A second X server without RECORD; it writes its display number on its
    // standard output. Without -noreset it would reset when the check's first
    // connection closes and refuse the next one while it does.
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-extension"),
                  QStringLiteral("RECORD")});
    ASSERT_TRUE(server.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return server.canReadLine(); }, 15000));
    const QByteArray number = server.readLine().trimmed();
    {
        // The server's number gets the colon of a local display: 99 becomes ":99". The block ends
        // before the server is terminated, so DISPLAY is restored by then.
        ScopedEnvironment display("DISPLAY", ":" + number);
        X11Accessibility accessibility;
        EXPECT_FALSE(accessibility.isProcessTrusted());
        // (This Xvfb drops XTEST together with RECORD.)
        const QString problem = accessibility.problem();
        EXPECT_TRUE(problem.contains(QLatin1String("Missing here: ")));
        // Only the text after the phrase is searched, so extensions named earlier in the message
        // don't count.
        EXPECT_TRUE(problem.section(QLatin1String("Missing here: "), 1).contains("RECORD"))
            << problem.toStdString();
        EXPECT_FALSE(problem.section(QLatin1String("Missing here: "), 1).contains("XFIXES"));
    }
    server.terminate();
    server.waitForFinished(5000);
}
