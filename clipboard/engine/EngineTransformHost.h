/*
 * Declares the adapter through which text transforms reach the clipboard engine without depending
 * on its class.
 */
#pragma once

#include "clipboard/transforms/TransformHost.h"

class Clipboard;

// The clipboard engine as the text transforms see it.
class EngineTransformHost : public TransformHost {
public:
    explicit EngineTransformHost(Clipboard& clipboard) : m_clipboard(clipboard) {}

    bool passesAccessibilityGate(bool quiet) override;
    bool isFrontmostAppExcluded() override;
    SystemClipboard& systemClipboard() override;
    void adoptChangeCount() override;
    void playPasteSound() override;
    void restoreSystemClipAfter(int milliseconds) override;

private:
    // Not owned: the clipboard must outlive this host, since every call goes through it.
    Clipboard& m_clipboard;
};
