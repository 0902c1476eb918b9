#include "tests/clipboard/engine/EngineTestSupport.h"

#include "foundation/vocabulary/SettingsKeys.h"

#include <cstdio>

RealEngine::RealEngine(const QString& storeFolder, const QString& settingsFile)
    : defaults(std::make_unique<UserDefaults>(settingsFile)),
      alert(std::make_unique<Alert>(&alerts, defaults.get())),
      keyboard(std::make_shared<X11Keyboard>())
{
    defaults->setBool(DefaultsKey::ShowTextClip, true);
    defaults->setBool(DefaultsKey::ShowImageClip, true);
    defaults->setBool(DefaultsKey::ShowURLClip, true);
    defaults->setInteger(DefaultsKey::ClipsLimit, 200);
    defaults->setInteger(DefaultsKey::ImageSizeLimit, 50);
    stack = std::make_unique<CoreDataStack>(storeFolder, QStringLiteral("3.1"), [] {
        std::fprintf(stderr, "the store could not be opened\n");
    });
    store =
        std::make_unique<ClipsDBController>(*stack, *defaults, notifications, *alert, workspace);
    store->ensureDefaultClipsets();
    keys = std::make_unique<XTestKeySender>(keyboard);
    const ClipboardServices services{pasteboard, *defaults, notifications, *keys,
                                     nullptr,    *store,    environment,   *alert};
    clipboard = std::make_unique<Clipboard>(services);
}

RealEngine::~RealEngine()
{
    clipboard.reset();
    store.reset();
    stack.reset();
}
