#pragma once

#include <QString>

// The busy display of the backup commands: while a command works the
// controls are dimmed and a label with an animated bar says what runs.
class BackupBusyDisplay {
public:
    virtual ~BackupBusyDisplay() = default;
    // Dims the controls, shows the text and starts the bar.
    virtual void showBusy(const QString& text) = 0;
    // Stops the bar (the display stays).
    virtual void stopAnimation() = 0;
    // Stops the bar, hides the display and undims the controls.
    virtual void hideBusy() = 0;
};
