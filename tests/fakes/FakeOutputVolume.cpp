/*
 * Records the raw request, then turns it into a volume or a mute.
 */
#include "tests/fakes/FakeOutputVolume.h"

#include <QtGlobal>

#include <cmath>

void FakeOutputVolume::setSystemOutputVolume(bool unmute, float requested)
{
    requests.append(requested);
    // NaN becomes 0 here, since comparisons cannot clamp it.
    const float level = std::isnan(requested) ? 0.0f : qBound(0.0f, requested, 1.0f);
    // This path ignores `unmute`.
    if (level < muteThreshold) {
        muted = true;
        return;
    }
    volume = level;
    if (unmute)
        muted = false;
}
