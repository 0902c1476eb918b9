#pragma once

#include "app/windows/GuiUpdateRequests.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/records/ApplicationNames.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "store/model/Clip.h"
#include "tests/fakes/FakeAlertPresenter.h"
#include "tests/fakes/FakeDesktopApplications.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What the clip menus' tests need around them: settings in a folder of their
// own, the update requests, a fake desktop and alerts, and hooks that record
// what the menus asked of the application.
class MenuTestKit {
public:
    MenuTestKit();
    ~MenuTestKit();

    QTemporaryDir folder;
    std::unique_ptr<Settings> settings;
    GuiUpdateRequests guiUpdates;
    FakeDesktopApplications desktopApps;
    ApplicationNames applicationNames{desktopApps};
    FakeAlertPresenter alerts;
    std::unique_ptr<Alert> alert;
    std::unique_ptr<ClipMenuServices> services;

    // What the hooks were asked, oldest first: "queuePaste <category> <types>",
    // "pastePlainText <text>", "pasteClipFromMenu <category>",
    // "openClipInManager <set> <date>", "registerHistory", "registerArchive",
    // "setOpenedMenuType <n>", "pasteQueuedClip", "prepare <menu title>".
    QStringList calls;
    // The dictionary of the last queued paste.
    ClipDictionary queued;
    int openedMenuType = 0;
    bool shouldPaste = false;
    int mainMenuClipCount = 0;

    // Settings as a first run writes the ones the menus read.
    void writeMenuSettings();

private:
    const std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// A clip of the given set (id > 0: stored; the set gets the id 1) holding the
// dictionary.
Clip makeClip(const ClipDictionary& dictionary, const QString& clipSet = QStringLiteral("History"),
              qint64 id = 1);
ClipDictionary textDictionary(const QString& text);
QByteArray pngBytes(int width, int height, QColor colour = Qt::red);
// The image encoded in that format ("PNG", "TIFF", "JPEG", ...).
QByteArray encodedImage(const QImage& image, const char* format);
