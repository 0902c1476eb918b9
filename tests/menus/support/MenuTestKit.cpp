/*
 * Wires the menus' services to fakes and to hooks that log to `calls` or use the kit's own fields,
 * so a test can drive a menu and then compare what it asked for. The paste hooks share a small
 * state: queuePaste keeps the dictionary and raises shouldPaste, and pasteQueuedClip lowers it
 * again. The free functions make the clips, dictionaries and image bytes that tests feed in.
 */
#include "MenuTestKit.h"

#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "store/model/ClipArchive.h"
#include "store/persistence/ClipRows.h"

#include <QBuffer>

MenuTestKit::MenuTestKit()
{
    // The order matters: the alert is given the settings, and the services are given both, so each
    // must exist before the next line uses it.
    settings = std::make_unique<Settings>(folder.filePath(QStringLiteral("settings.plist")));
    alert = std::make_unique<Alert>(&alerts, settings.get());
    services = std::unique_ptr<ClipMenuServices>(
        new ClipMenuServices{*settings, guiUpdates, desktopApps, *alert});
    services->applicationNames = &applicationNames;
    ClipMenuHooks& hooks = services->hooks;
    hooks.queuePaste = [this](const ClipDictionary& dictionary, const QString& category) {
        // Both arguments go to one arg() call, so a "%1" or "%2" inside the category is not
        // replaced in turn.
        calls << QStringLiteral("queuePaste %1 %2").arg(category, dictionary.keys().join(','));
        queued = dictionary;
        shouldPaste = true;
    };
    // A closing menu asks for the queued paste after a delay, which may
    // come after the test that made this kit has ended.
    const std::weak_ptr<bool> alive = m_alive;
    // The kit holds the one strong reference, so this weak one expires with it. It is tested first
    // because `this` must not be read after that.
    hooks.shouldPaste = [this, alive] { return !alive.expired() && shouldPaste; };
    hooks.pasteQueuedClip = [this, alive] {
        if (alive.expired())
            return;
        calls << QStringLiteral("pasteQueuedClip");
        // Lowered so that a queued paste is asked for once; `queued` keeps its dictionary for the
        // test to inspect.
        shouldPaste = false;
    };
    hooks.pastePlainText = [this](const QString& text) {
        calls << QStringLiteral("pastePlainText ") + text;
    };
    hooks.pasteClipFromMenu = [this](const ClipDictionary&, const QString& category) {
        calls << QStringLiteral("pasteClipFromMenu ") + category;
    };
    hooks.openClipInManager = [this](const QString& set, const QDateTime& date) {
        calls << QStringLiteral("openClipInManager %1 %2").arg(set, date.toString(Qt::ISODate));
    };
    hooks.mainMenuClipCount = [this] { return mainMenuClipCount; };
    hooks.openedMenuType = [this] { return openedMenuType; };
    hooks.setOpenedMenuType = [this](int type) {
        // A test that assigns the field directly leaves no entry in `calls`; only going through
        // the hook does.
        openedMenuType = type;
        calls << QStringLiteral("setOpenedMenuType %1").arg(type);
    };
    hooks.registerOpenHistoryMenuHotKey = [this] { calls << QStringLiteral("registerHistory"); };
    hooks.registerOpenFavoritesMenuHotKey = [this] { calls << QStringLiteral("registerArchive"); };
    writeMenuSettings();
}

MenuTestKit::~MenuTestKit() = default;

void MenuTestKit::writeMenuSettings()
{
    settings->setInteger(DefaultsKey::ClipsMaxWidth, 290);
    settings->setBool(DefaultsKey::ShowPasswordClip, false);
    settings->setBool(DefaultsKey::ShowImageClipPreview, true);
    settings->setBool(DefaultsKey::ShowTextClipPreview, true);
    settings->setBool(DefaultsKey::ShowURLClipPreview, true);
    settings->setBool(DefaultsKey::ShowClipTitlePreview, false);
    settings->setBool(DefaultsKey::ShowClipTriggerPreview, false);
}

Clip makeClip(const ClipDictionary& dictionary, const QString& clipSet, qint64 id)
{
    Clip clip;
    ClipRows::setArchive(clip, ClipArchive::archive(dictionary));
    ClipRows::setIdentity(clip, id, 1, clipSet);
    // A fixed time keeps text derived from it the same on each run. Clips made here all share it,
    // so it cannot tell them apart.
    clip.createdDate = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    clip.category = QStringLiteral("Text");
    return clip;
}

ClipDictionary textDictionary(const QString& text)
{
    return {{QString(ClipboardType::String), text.toUtf8()}};
}

QByteArray pngBytes(int width, int height, QColor colour)
{
    // This format has an alpha channel, so a translucent colour keeps its transparency in the PNG.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return encodedImage(image, "PNG");
}

QByteArray encodedImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A format Qt has no writer for leaves the returned array empty.
    image.save(&buffer, format);
    return bytes;
}
