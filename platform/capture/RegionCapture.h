#pragma once

#include <QImage>

#include <functional>
#include <optional>

// Lets the user pick a region of the screen and hands over what it showed.
class RegionCapture {
public:
    // The region's pixels; nothing when the user cancelled.
    using Done = std::function<void(const std::optional<QImage>& region)>;

    virtual ~RegionCapture() = default;

    // Starts a selection and returns at once; `done` runs on the GUI thread
    // when the user has chosen or cancelled. False (and `done` never runs)
    // while an earlier selection is still open.
    virtual bool captureRegion(Done done) = 0;
};
