#pragma once

#include "platform/capture/RegionCapture.h"

#include <QPointer>

class ScreenRegionOverlay;

// Region capture with our own overlay: every screen is grabbed at once (so
// what the user selects is what was on the screen when the capture began) and
// shown in a ScreenRegionOverlay.
class OverlayRegionCapture : public RegionCapture {
public:
    OverlayRegionCapture() = default;
    ~OverlayRegionCapture() override;

    bool captureRegion(Done done) override;

    // The overlay of the selection under way (null when none is), for tests.
    ScreenRegionOverlay* overlay() const;

private:
    QPointer<ScreenRegionOverlay> m_overlay;
};
