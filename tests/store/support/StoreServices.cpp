/*
 * Builds and tears down the store's objects in dependency order: openSettings() first, then
 * openStore(), which dereferences the settings and the alert. Closing runs the other way, since
 * the later objects were handed references or pointers to the earlier ones. The lookup helpers and
 * capture() need an open store.
 */
#include "StoreServices.h"

StoreServices::StoreServices() = default;

StoreServices::~StoreServices()
{
    closeAll();
}

void StoreServices::openSettings(const QString& settingsFile)
{
    settings = std::make_unique<Settings>(settingsFile);
    alert = std::make_unique<Alert>(&alerts, settings.get());
}

void StoreServices::openStore()
{
    // The callback looks up onUnrecoverable when it runs, so a test may still replace it after
    // this call.
    stack = std::make_unique<StoreDatabase>(storeFolder, QStringLiteral("3.1"),
                                            [this] { onUnrecoverable(); });
    store = std::make_unique<ClipStore>(*stack, *settings, storeEvents, *alert, desktopApps);
    store->setThumbnailMaker(thumbnailMaker);
    store->ensureDefaultClipSets();
}

void StoreServices::capture(const ClipData& record)
{
    const CopySource source = store->copySource();
    store->addPreparedClip(record, source, store->copyPreparer()(record));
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
    settings.reset();
}

ClipSet StoreServices::setNamed(const QString& name)
{
    for (const ClipSet& clipSet : store->fetchAllClipSets()) {
        if (clipSet.name == name)
            return clipSet;
    }
    // An unknown name gives a default-constructed ClipSet, which clipsOf() then hands to
    // cliplist().
    return ClipSet();
}

std::vector<Clip> StoreServices::clipsOf(const QString& setName, ClipOrder order)
{
    return store->cliplist(setNamed(setName), order);
}

QStringList StoreServices::textsOf(const QString& setName)
{
    QStringList texts;
    for (const Clip& clip : clipsOf(setName))
        texts << clip.clipText;
    return texts;
}
