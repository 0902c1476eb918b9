#pragma once

#include "tests/clipboard/engine/EngineTestFixture.h"

#include "platform/clipboard/X11Clipboard.h"
#include "platform/keyboard/X11Keyboard.h"
#include "platform/keyboard/XTestKeySender.h"

#include <memory>

// The engine on the real X11 clipboard and keyboard, over a store in the
// given folder; the gates pass and the sounds are only recorded.
class RealEngine : public StoreServices {
public:
    RealEngine(const QString& storeFolder, const QString& settingsFile);
    ~RealEngine();

    bool isValid() const { return systemClipboard.isValid() && keyboard->isValid(); }

    X11Clipboard systemClipboard;
    std::shared_ptr<X11Keyboard> keyboard;
    std::unique_ptr<XTestKeySender> keys;
    FakeClipboardEnvironment environment;
    std::unique_ptr<Clipboard> clipboard;
};
