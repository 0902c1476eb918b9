/*
 * Checks how dark mode follows from two sources, the desktop portal's color-scheme setting and the
 * application palette. FakePortal serves the setting over the session bus from inside the test
 * process, and its change() sends the signal that reports a new value. Its slots run from the
 * event loop, so results arrive while waitFor() runs, not right after a call. The palette belongs
 * to the whole process, and the fixture makes it light before and after each test.
 */
#include "platform/desktop/PortalAppearance.h"

#include "TestSession.h"
#include "Tools.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A desktop portal of our own on its own bus connection, offering the
// Settings interface with ReadOne (current portals) or only Read (older).
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    FakePortal(uint scheme, bool hasReadOne) : m_scheme(scheme), m_hasReadOne(hasReadOne)
    {
        const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        // connectToBus() hands back the existing connection for a name already in use, so the
        // counter gives each portal a new one.
        m_name = QStringLiteral("fake-portal-%1").arg(++s_count);
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, m_name));
        // The object is exported before the service name is taken, so that whoever sees the name
        // appear can already call it.
        m_bus->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                              QDBusConnection::ExportAllSlots);
        m_bus->registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~FakePortal() override
    {
        m_bus->unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        m_bus->unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        QDBusConnection::disconnectFromBus(m_name);
    }

    // Only sends the signal; m_scheme keeps the constructor's value, so a later Read or ReadOne
    // still returns the old scheme.
    void change(const QString& group, const QString& key, uint scheme)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        // The wrapper makes the third argument a D-Bus variant, as SettingChanged has it; a bare
        // uint would change the signal's signature.
        signal << group << key << QVariant::fromValue(QDBusVariant(scheme));
        m_bus->send(signal);
    }

public Q_SLOTS:
    QDBusVariant ReadOne(const QString& group, const QString& key)
    {
        if (!m_hasReadOne) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                           QStringLiteral("No such method"));
            // Not sent: sendErrorReply() has already answered the call, and the function only
            // needs something to return.
            return QDBusVariant(0u);
        }
        return QDBusVariant(value(group, key));
    }
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Read wraps the value twice: scheme 1 goes out as a variant holding a variant holding 1,
        // where ReadOne sends a single variant.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value(group, key))));
    }

private:
    QVariant value(const QString& group, const QString& key) const
    {
        if (group == QLatin1String("org.freedesktop.appearance") &&
            key == QLatin1String("color-scheme"))
            return m_scheme;
        return QString();
    }

    static inline int s_count = 0;
    uint m_scheme;
    bool m_hasReadOne;
    QString m_name;
    std::unique_ptr<QDBusConnection> m_bus;
};

QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    return palette;
}

class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSession::instance().ensureSessionBus());
        QApplication::setPalette(paletteWithWindow(QColor(240, 240, 240)));
    }
    void TearDown() override { QApplication::setPalette(paletteWithWindow(QColor(240, 240, 240))); }
};

TEST_F(AppearanceTest, WithoutAPortalThePaletteDecides)
{
    PortalAppearance appearance;
    EXPECT_FALSE(appearance.isDarkMode());
    QList<bool> changes;
    QObject::connect(&appearance, &Appearance::darkModeChanged,
                     [&](bool dark) { changes.append(dark); });
    QApplication::setPalette(paletteWithWindow(QColor(30, 30, 35)));
    EXPECT_TRUE(waitFor([&] { return appearance.isDarkMode(); }));
    QApplication::setPalette(paletteWithWindow(QColor(250, 250, 250)));
    EXPECT_TRUE(waitFor([&] { return !appearance.isDarkMode(); }));
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST_F(AppearanceTest, ThePortalsPreferenceWinsAndIsFollowed)
{
    // Scheme 1 asks for dark while the fixture's palette is light, so a dark result can only come
    // from the portal.
    FakePortal portal(1, true);
    PortalAppearance appearance;
    EXPECT_TRUE(waitFor([&] { return appearance.isDarkMode(); }));
    QList<bool> changes;
    QObject::connect(&appearance, &Appearance::darkModeChanged,
                     [&](bool dark) { changes.append(dark); });
    // Other settings do not count.
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    EXPECT_TRUE(waitFor([&] { return !appearance.isDarkMode(); }));
    EXPECT_EQ(changes, QList<bool>{false});
    // A light preference holds against a dark palette.
    QApplication::setPalette(paletteWithWindow(QColor(20, 20, 20)));
    // The condition is never true, so this just runs the event loop for 200 ms, time for an
    // unwanted switch to show.
    waitFor([] { return false; }, 200);
    EXPECT_FALSE(appearance.isDarkMode());
    // No preference: the palette again.
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
    // Dark comes from the window colour (20, 20, 20) set above, which counts again now that the
    // scheme is 0.
    EXPECT_TRUE(waitFor([&] { return appearance.isDarkMode(); }));
}

TEST_F(AppearanceTest, OlderPortalsAnswerThroughRead)
{
    // ReadOne answers with an error here, so dark can be reached only through Read and its double
    // variant.
    FakePortal portal(1, false);
    PortalAppearance appearance;
    EXPECT_TRUE(waitFor([&] { return appearance.isDarkMode(); }));
}

} // namespace

#include "AppearanceTest.moc"
