#pragma once

class SystemClipboard;

// What the text transforms need of the clipboard engine, which implements it:
// its gates, the general pasteboard, its change count and its sound. The
// transforms hold no state of their own between calls.
class TransformHost {
public:
    virtual ~TransformHost() = default;

    // The accessibility gate. True when the program may act. When it may not,
    // the host takes its own way out (the alert and quit) before answering
    // false, unless `quiet` asks for a silent false.
    virtual bool passesAccessibilityGate(bool quiet) = 0;
    // The excluded-application gate: true when the frontmost application is
    // one the user excluded; then nothing is written.
    virtual bool isFrontmostAppExcluded() = 0;
    // The general pasteboard the results are written to.
    virtual SystemClipboard& systemClipboard() = 0;
    // The own-write rule: the pasteboard's current change count counts as
    // seen, so the poll does not capture what was just written.
    virtual void adoptChangeCount() = 0;
    // The paste sound (it plays only when its setting is on).
    virtual void playPasteSound() = 0;
    // Puts the newest clip of "History" back on the pasteboard after the
    // delay.
    virtual void restoreSystemClipAfter(int milliseconds) = 0;
};
