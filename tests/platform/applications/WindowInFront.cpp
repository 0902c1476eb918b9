#include "WindowInFront.h"

#include "Tools.h"
#include "platform/applications/DesktopApplications.h"

#include <optional>

void ProgramEnder::operator()(QProcess* process) const
{
    process->kill();
    process->waitForFinished(5000);
    delete process;
}

bool bringToFront(DesktopApplications& desktopApps,
                  const std::function<bool(const RunningApplication&)>& matches)
{
    std::optional<RunningApplication> shown;
    const bool appeared = waitFor(
        [&] {
            for (const RunningApplication& running : desktopApps.runningApplications()) {
                if (matches(running))
                    shown = running;
            }
            return shown.has_value();
        },
        15000);
    if (!appeared)
        return false;
    const auto inFront = [&] {
        const std::optional<RunningApplication> front = desktopApps.frontmostApplication();
        return front && matches(*front);
    };
    for (int attempt = 0; attempt < 5 && !waitFor(inFront, 2000); ++attempt)
        desktopApps.activateApplication(*shown);
    return inFront();
}
