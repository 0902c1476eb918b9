#pragma once

#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipStore.h"
#include "store/controller/StoreEvents.h"
#include "store/persistence/StoreDatabase.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// A real store and the services its controller needs: settings in a file,
// the store's change signals, alerts answered by a fake and a fake desktop. The
// fixtures of the store, of the clipboard engine and of the layers above
// build on it, so a test opens a store the way the program does.
class StoreServices {
public:
    StoreServices();
    StoreServices(const StoreServices&) = delete;
    StoreServices& operator=(const StoreServices&) = delete;
    ~StoreServices();

    // The settings, kept in this file (the store is not open yet).
    void openSettings(const QString& settingsFile);
    // Opens the store in `storeFolder` and makes "History" and "Favorites";
    // the store makes captured copies' thumbnails with thumbnailMaker.
    void openStore();
    void closeStore();
    // Closes the store, then the settings (they are written now).
    void closeAll();

    ClipSet setNamed(const QString& name);
    std::vector<Clip> clipsOf(const QString& setName, ClipOrder order = ClipOrder::newestFirst);
    // The texts of the clips of a set, newest first.
    QStringList textsOf(const QString& setName);
    // Takes a copy in as the clipboard engine does a large one or a picture:
    // prepared (with its thumbnail), then stored.
    void capture(const ClipData& record);

    QString storeFolder;
    // What a store that can't be opened at all does instead of quitting.
    std::function<void()> onUnrecoverable = [] {};
    std::unique_ptr<Settings> settings;
    StoreEvents storeEvents;
    FakeAlertPresenter alerts;
    std::unique_ptr<Alert> alert;
    FakeDesktopApplications desktopApps;
    std::unique_ptr<StoreDatabase> stack;
    std::unique_ptr<ClipStore> store;
    // Unset: captures make no thumbnails (the layers above set the real one).
    ClipThumbnailMaker thumbnailMaker;
};
