/*
 * Wires an engine to the X11 clipboard and keyboard for tests and for the probe program. Settings
 * come first, then the store, then the engine over both.
 */
#include "tests/clipboard/engine/EngineTestSupport.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <cstdio>

RealEngine::RealEngine(const QString& storeFolder, const QString& settingsFile)
    : keyboard(std::make_shared<X11Keyboard>())
{
    openSettings(settingsFile);
    settings->setBool(DefaultsKey::ShowTextClip, true);
    settings->setBool(DefaultsKey::ShowImageClip, true);
    settings->setBool(DefaultsKey::ShowURLClip, true);
    settings->setInteger(DefaultsKey::ClipsLimit, 200);
    settings->setInteger(DefaultsKey::ImageSizeLimit, 50);
    this->storeFolder = storeFolder;
    // Printed rather than failed, as the probe runs outside gtest.
    onUnrecoverable = [] { std::fprintf(stderr, "the store could not be opened\n"); };
    openStore();
    keys = std::make_unique<XTestKeySender>(keyboard);
    // The null pointer means no hot key centre.
    const ClipboardServices services{systemClipboard, *settings, *keys,       nullptr, *store,
                                     *store,          *store,    environment, *alert};
    clipboard = std::make_unique<Clipboard>(services);
}

RealEngine::~RealEngine()
{
    // The engine uses the store and settings, so it goes first.
    clipboard.reset();
    closeAll();
}
