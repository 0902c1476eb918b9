#include "StoreServices.h"

StoreServices::StoreServices() = default;

StoreServices::~StoreServices()
{
    closeAll();
}

void StoreServices::openSettings(const QString& settingsFile)
{
    defaults = std::make_unique<UserDefaults>(settingsFile);
    alert = std::make_unique<Alert>(&alerts, defaults.get());
}

void StoreServices::openStore()
{
    stack = std::make_unique<CoreDataStack>(storeFolder, QStringLiteral("3.1"),
                                            [this] { onUnrecoverable(); });
    store =
        std::make_unique<ClipsDBController>(*stack, *defaults, notifications, *alert, workspace);
    store->ensureDefaultClipsets();
}

void StoreServices::closeStore()
{
    store.reset();
    stack.reset();
}

void StoreServices::closeAll()
{
    closeStore();
    alert.reset();
    defaults.reset();
}

Clipsets StoreServices::setNamed(const QString& name)
{
    for (const Clipsets& clipset : store->fetchAllClipsets()) {
        if (clipset.name == name)
            return clipset;
    }
    return Clipsets();
}

std::vector<ClipsDB> StoreServices::clipsOf(const QString& setName, ClipOrder order)
{
    return store->cliplist(setNamed(setName), order);
}

QStringList StoreServices::textsOf(const QString& setName)
{
    QStringList texts;
    for (const ClipsDB& clip : clipsOf(setName))
        texts << clip.clipText;
    return texts;
}
