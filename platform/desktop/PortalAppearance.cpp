#include "platform/desktop/PortalAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPalette>

#include <functional>
#include <optional>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// Read wraps the value in one more variant than ReadOne; either way the
// number is inside.
std::optional<uint> unwrap(QVariant value)
{
    for (int depth = 0; depth < 4 && value.userType() == qMetaTypeId<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == QMetaType::UInt || value.userType() == QMetaType::Int)
        return value.toUInt();
    return std::nullopt;
}

// Receives the portal's SettingChanged signal for one bus connection and
// passes it on as a Qt signal. One per connection for the whole run: QtDBus
// drops the match of a receiver some time after the receiver dies, and would
// take a new receiver made at the same address with it.
class PortalSettingsRelay : public QObject {
    Q_OBJECT
public:
    static PortalSettingsRelay* forBus(const QDBusConnection& bus)
    {
        static QMutex lock;
        // Kept to the very end: the relays outlive every static.
        static auto* relays = new QHash<QString, PortalSettingsRelay*>;
        QMutexLocker locker(&lock);
        PortalSettingsRelay*& relay = (*relays)[bus.name()];
        if (!relay)
            relay = new PortalSettingsRelay(bus);
        return relay;
    }

Q_SIGNALS:
    void changed(uint scheme);

public Q_SLOTS:
    // Any process of the user's session could send it; it changes nothing but
    // the theme.
    void settingChanged(const QDBusMessage& message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() != 3 || arguments.at(0).toString() != appearanceGroup ||
            arguments.at(1).toString() != colorSchemeKey)
            return;
        if (const std::optional<uint> scheme = unwrap(arguments.at(2)))
            Q_EMIT changed(*scheme);
    }

private:
    explicit PortalSettingsRelay(QDBusConnection bus)
    {
        // Matched by path and interface: this Qt refuses a match on the
        // portal's bus name. The slot takes the whole message.
        bus.connect(QString(), portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                    this, SLOT(settingChanged(QDBusMessage)));
    }
};

// Asks the portal once and hands each color-scheme value it learns, then and
// later, to `found`.
class PortalListener : public QObject {
    Q_OBJECT
public:
    PortalListener(const QDBusConnection& bus, std::function<void(uint)> found)
        : m_bus(bus), m_found(std::move(found))
    {
        if (!m_bus.isConnected())
            return;
        connect(PortalSettingsRelay::forBus(m_bus), &PortalSettingsRelay::changed, this,
                [this](uint scheme) { m_found(scheme); });
        ask(QStringLiteral("ReadOne"));
    }

private:
    void ask(const QString& method)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
        message << appearanceGroup << colorSchemeKey;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, method](QDBusPendingCallWatcher* call) { answered(call, method); });
    }

    void answered(QDBusPendingCallWatcher* call, const QString& method)
    {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
            // Portals before version 2 of the interface have only Read.
            if (method == QLatin1String("ReadOne") &&
                reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
                ask(QStringLiteral("Read"));
            return;
        }
        if (reply.arguments().isEmpty())
            return;
        if (const std::optional<uint> value = unwrap(reply.arguments().first()))
            m_found(*value);
    }

    QDBusConnection m_bus;
    std::function<void(uint)> m_found;
};

} // namespace

PortalAppearance::PortalAppearance(QObject* parent) : PortalAppearance(QString(), parent) {}

PortalAppearance::PortalAppearance(const QString& busAddress, QObject* parent) : Appearance(parent)
{
    m_dark = paletteIsDark();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // A connection of its own: the shared session connection holds signals
    // back until the event loop first runs, and may miss early changes.
    const QDBusConnection bus =
        busAddress.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                            QStringLiteral("tessarine-appearance"))
            : QDBusConnection::connectToBus(busAddress,
                                            QStringLiteral("tessarine-appearance-") + busAddress);
    m_listener = std::make_unique<PortalListener>(bus, [this](uint scheme) { setScheme(scheme); });
}

PortalAppearance::~PortalAppearance() = default;

void PortalAppearance::setScheme(uint value)
{
    m_scheme = value == 1 ? Scheme::Dark : value == 2 ? Scheme::Light : Scheme::NoPreference;
    update();
}

bool PortalAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationPaletteChange &&
        watched == QCoreApplication::instance())
        update();
    return Appearance::eventFilter(watched, event);
}

bool PortalAppearance::paletteIsDark()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void PortalAppearance::update()
{
    const bool dark = m_scheme == Scheme::Dark    ? true
                      : m_scheme == Scheme::Light ? false
                                                  : paletteIsDark();
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkModeChanged(dark);
}

#include "PortalAppearance.moc"
