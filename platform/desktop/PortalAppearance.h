#pragma once

#include "platform/desktop/Appearance.h"

#include <QString>

#include <memory>

// Dark mode as the desktop portal's setting org.freedesktop.appearance
// color-scheme says it (1: prefer dark, 2: prefer light), following its
// changes; where the portal is missing or has no preference, the lightness of
// the application's window colour decides. The portal is asked
// asynchronously; until it answers, the palette decides.
class PortalAppearance : public Appearance {
    Q_OBJECT
public:
    // On the session bus of the environment.
    explicit PortalAppearance(QObject* parent = nullptr);
    // On the bus at `busAddress` (tests use a bus of their own).
    PortalAppearance(const QString& busAddress, QObject* parent);
    ~PortalAppearance() override;

    bool isDarkMode() const override { return m_dark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Scheme { NoPreference = 0, Dark = 1, Light = 2 };

    void setScheme(uint value);
    void update();
    static bool paletteIsDark();

    std::unique_ptr<QObject> m_listener; // talks to the portal
    Scheme m_scheme = Scheme::NoPreference;
    bool m_dark = false;
};
