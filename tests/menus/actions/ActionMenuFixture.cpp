/*
 * Drives a per-clip action menu for the tests and records what its items do. SetUp fills one
 * services object with raw pointers to the fixture's own parts and with hooks that append a line
 * to windowCalls. The build helpers pass it to a new ClipMenuActions, which fills a new menu. A
 * test then finds items by title, triggers them and reads windowCalls, the fake clipboard's writes
 * or the stored action count.
 */
#include "ActionMenuFixture.h"

#include "TestSession.h"
#include "Tools.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/ActionMenuTitles.h"

#include <QBuffer>
#include <QCoreApplication>

void ActionMenuFixture::SetUp()
{
    // The base class goes first because the settings, alert and store it provides are dereferenced
    // in the lines below.
    StoreTestFixture::SetUp();
    transforms = std::make_unique<ClipboardTransforms>(host, *settings, alert.get());
    folders = std::make_unique<AppFolders>(AppFolders::standardRoots());
    temporaryFiles = std::make_unique<TemporaryFiles>(*folders);
    sampleText = temporaryFiles->writeTempTextFile(QStringLiteral("sample"));
    sampleImage = temporaryFiles->writeTempImageFile(testImage());
    services = std::make_unique<ClipMenuActionServices>(
        ClipMenuActionServices{*settings, guiUpdates, *alert, desktopApps});
    services->clips = store.get();
    services->store = store.get();
    services->transforms = transforms.get();
    services->systemClipboard = &host.board;
    services->temporaryFiles = temporaryFiles.get();
    // The hooks capture the fixture and log a fixed word plus the argument, so pasting "x" adds
    // "pastePlainText x".
    services->pastePlainText = [this](const QString& text) {
        windowCalls << QStringLiteral("pastePlainText ") + text;
    };
    services->openWithTextPath = [this] { return sampleText; };
    services->openWithImagePath = [this] { return sampleImage; };
    ClipActionWindows& windows = services->windows;
    windows.pinText = [this](const AttributedText& text) {
        windowCalls << QStringLiteral("pin ") + text.string();
    };
    windows.pinImage = [this](const QImage& image) {
        // Only the size is logged, so a 40 by 30 picture gives "pinImage 40x30" whatever its
        // pixels.
        windowCalls << QStringLiteral("pinImage %1x%2").arg(image.width()).arg(image.height());
    };
    windows.captureScreenText = [this] { windowCalls << QStringLiteral("capture"); };
    windows.showEmojiPicker = [this] { windowCalls << QStringLiteral("emoji"); };
    windows.openSvg = [this](const QString& url) { windowCalls << QStringLiteral("svg ") + url; };
    windows.translate = [this](const QString& text) {
        windowCalls << QStringLiteral("translate ") + text;
    };
    windows.startLineEndLine = [this](const QString& text) {
        windowCalls << QStringLiteral("startLineEndLine ") + text;
    };
    windows.resizeImage = [this](const QImage& image) {
        windowCalls << QStringLiteral("resize %1x%2").arg(image.width()).arg(image.height());
    };
    windows.showAIWindow = [this] { windowCalls << QStringLiteral("ai"); };
}

void ActionMenuFixture::TearDown()
{
    // The menu owns the action object, which was constructed from *services, so it has to go
    // before the services do.
    menu.reset();
    services.reset();
    temporaryFiles->removeAll();
    StoreTestFixture::TearDown();
}

ClipMenuActions* ActionMenuFixture::build(const std::optional<QString>& category,
                                          const ClipDictionary& dictionary,
                                          const std::optional<QString>& clipSet)
{
    // Assigning the new menu deletes the previous one together with its action object, so pointers
    // kept from an earlier build dangle after this line.
    menu = std::make_unique<QMenu>();
    auto* actions = new ClipMenuActions(*services, menu.get());
    actions->clipCategory = category;
    actions->clipDict = dictionary;
    actions->clipSetName = clipSet;
    // A missing key yields empty bytes, so clipAttr stays unset for a clip that holds only a
    // picture or rich text.
    const QString text = QString::fromUtf8(dictionary.value(QString(ClipboardType::String)));
    if (!text.isEmpty())
        actions->clipAttr = text;
    actions->buildActionMenu(menu.get());
    return actions;
}

ClipMenuActions* ActionMenuFixture::buildText(const QString& text)
{
    return build(QStringLiteral("Text"), textDictionary(text));
}

ClipMenuActions* ActionMenuFixture::buildImage(const QImage& image)
{
    ClipMenuActions* actions =
        build(QStringLiteral("Image"), ClipDictionary{{QString(ClipboardType::PNG), pngOf(image)}});
    // The picture is set after the menu is filled, which is enough because the items look at it
    // when triggered.
    actions->mainImage = image;
    return actions;
}

void ActionMenuFixture::open(QMenu* opened)
{
    // Emitting the signal by hand runs the fills without showing a popup, and the second pass
    // gives events posted during the first their turn.
    Q_EMIT opened->aboutToShow();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QStringList ActionMenuFixture::titles(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-") : titleOfMenuText(action->text()));
    return result;
}

// Searches depth first in menu order and returns the first match. A submenu's own entry is
// compared before its contents, which is what lets submenu() find it by title.
QAction* ActionMenuFixture::item(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && titleOfMenuText(action->text()) == title)
            return action;
        if (action->menu()) {
            if (QAction* found = item(action->menu(), title))
                return found;
        }
    }
    return nullptr;
}

QAction* ActionMenuFixture::itemBySelector(const QMenu* menu, const QString& selector)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == selector)
            return action;
        if (action->menu()) {
            if (QAction* found = itemBySelector(action->menu(), selector))
                return found;
        }
    }
    return nullptr;
}

// Gives null both when no item has the title and when the item has no submenu.
QMenu* ActionMenuFixture::submenu(const QMenu* menu, const QString& title)
{
    QAction* action = item(menu, title);
    return action ? action->menu() : nullptr;
}

qint64 ActionMenuFixture::actionCount() const
{
    return settings->integerForKey(StatsKey::ActionUsedCount);
}

std::optional<QString> ActionMenuFixture::clipboardText() const
{
    // The last write is reported even if the latest action wrote nothing, so a test for "no write"
    // must compare the number of writes instead.
    if (host.board.writes().isEmpty())
        return std::nullopt;
    return host.board.writes().last().content.string(QString(ClipboardType::String));
}

QImage testImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels until it is filled.
    image.fill(colour);
    return image;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
