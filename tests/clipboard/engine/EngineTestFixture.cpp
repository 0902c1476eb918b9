/*
 * Runs a clipboard engine over fakes and a real store for the tests derived from it. SetUp writes
 * the settings and opens the store but builds no engine; a test does that through createEngine or
 * startWithSystemClip. The engine works on the fixture's own members, so TearDown drops it before
 * closing the store.
 */
#include "tests/clipboard/engine/EngineTestFixture.h"

#include "store/persistence/ClipStoreReader.h"

#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include <QElapsedTimer>
#include <QFile>

// Writes the position only when a screen contains the mouse; otherwise the caller's point stays as
// it was.
std::optional<QRect> FakeClipboardEnvironment::screenWithMouse(QPoint* position) const
{
    for (const QRect& screen : screens) {
        if (screen.contains(mouse)) {
            *position = mouse;
            return screen;
        }
    }
    return std::nullopt;
}

QString FakeClipboardEnvironment::writeTemporaryTextFile(const QString& text)
{
    // The number counts opened files, not written ones: the first path ends in text-0.txt, and a
    // second write reuses it until openFile has been called.
    const QString path = files.filePath(QStringLiteral("text-%1.txt").arg(opened.size()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return path;
}

EngineTestFixture::~EngineTestFixture()
{
    // The settings are written while their folder is still there.
    closeAll();
}

void EngineTestFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    openSettings(folder.filePath(QStringLiteral("settings.plist")));
    settings->setBool(DefaultsKey::ShowTextClip, true);
    settings->setBool(DefaultsKey::ShowImageClip, true);
    settings->setBool(DefaultsKey::ShowURLClip, true);
    settings->setInteger(DefaultsKey::ClipsLimit, 200);
    settings->setInteger(DefaultsKey::ImageSizeLimit, 50);
    settings->setBool(DefaultsKey::PasteSound, true);
    storeFolder = folder.filePath(QStringLiteral("Store"));
    // Set before openStore, so that a store that cannot be opened fails the test.
    onUnrecoverable = [] { FAIL(); };
    openStore();
}

void EngineTestFixture::TearDown()
{
    clipboard.reset();
    closeStore();
}

void EngineTestFixture::createEngine()
{
    ClipboardServices services{systemClipboard, *settings, keys,        &hotKeys, *store,
                               *store,          *store,    environment, *alert};
    // The system clip of megabytes is read on a worker, as in the program.
    services.openReader = [this] { return stack->openReader(); };
    clipboard = std::make_unique<Clipboard>(services);
    clipboard->setShell(&shell);
}

void EngineTestFixture::startWithSystemClip()
{
    createEngine();
    clipboard->startWatching();
    // Copied after watching has started, so the engine sees it as a new change and captures it.
    systemClipboard.simulateCopyText(QStringLiteral("system clip"));
    ASSERT_TRUE(waitFor([&] { return clipCount(QStringLiteral("History")) == 1; }));
    systemClipboard.clearWrites();
}

ClipDictionary EngineTestFixture::textClip(const QString& text)
{
    ClipDictionary clip;
    clip.insert(ClipboardType::String, text.toUtf8());
    return clip;
}

int EngineTestFixture::clipCount(const QString& setName)
{
    return int(clipsOf(setName).size());
}

Clip EngineTestFixture::newestClip()
{
    return store->getSystemClip();
}

void EngineTestFixture::spin(int milliseconds)
{
    // The condition never holds, so waitFor runs for the whole time.
    waitFor([] { return false; }, milliseconds);
}

QStringList EngineTestFixture::writtenTexts() const
{
    QStringList texts;
    for (const FakeSystemClipboard::Write& write : systemClipboard.writes()) {
        // Every write gives one entry, even a clip without text, so positions in the list match
        // the order of the writes.
        if (write.clear)
            texts << QStringLiteral("<clear>");
        else
            texts << write.content.string(ClipboardType::String).value_or(QStringLiteral("<none>"));
    }
    return texts;
}
