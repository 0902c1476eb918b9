#pragma once

#include "platform/desktop/Appearance.h"

// Dark or light as the test says; setDarkMode emits the change.
class FakeAppearance : public Appearance {
    Q_OBJECT
public:
    using Appearance::Appearance;

    bool isDarkMode() const override { return m_dark; }
    void setDarkMode(bool dark);

private:
    bool m_dark = false;
};
