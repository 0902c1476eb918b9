#include "tests/clipboard/engine/EngineTestFixture.h"

#include "Tools.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/PasteboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"

#include <QElapsedTimer>
#include <QFile>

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
    const QString path = files.filePath(QStringLiteral("text-%1.txt").arg(opened.size()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.toUtf8());
    return path;
}

void EngineTestFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("settings.plist")));
    alert = std::make_unique<Alert>(&alerts, defaults.get());
    defaults->setBool(DefaultsKey::ShowTextClip, true);
    defaults->setBool(DefaultsKey::ShowImageClip, true);
    defaults->setBool(DefaultsKey::ShowURLClip, true);
    defaults->setInteger(DefaultsKey::ClipsLimit, 200);
    defaults->setInteger(DefaultsKey::ImageSizeLimit, 50);
    defaults->setBool(DefaultsKey::PasteSound, true);
    stack = std::make_unique<CoreDataStack>(folder.filePath(QStringLiteral("Store")),
                                            QStringLiteral("3.1"), [] { FAIL(); });
    store =
        std::make_unique<ClipsDBController>(*stack, *defaults, notifications, *alert, workspace);
    store->ensureDefaultClipsets();
}

void EngineTestFixture::TearDown()
{
    clipboard.reset();
    store.reset();
    stack.reset();
}

void EngineTestFixture::createEngine()
{
    const ClipboardServices services{pasteboard, *defaults, notifications, keys,
                                     &hotKeys,   *store,    environment,   *alert};
    clipboard = std::make_unique<Clipboard>(services);
    clipboard->setShell(&shell);
}

QStringList EngineTestFixture::textsOf(const QString& setName)
{
    QStringList texts;
    for (const ClipsDB& clip : store->cliplist(store->clipset(setName), ClipOrder::newestFirst))
        texts << clip.clipText;
    return texts;
}

int EngineTestFixture::clipCount(const QString& setName)
{
    return int(store->cliplist(store->clipset(setName)).size());
}

ClipsDB EngineTestFixture::newestClip()
{
    return store->getSystemClip();
}

void EngineTestFixture::spin(int milliseconds)
{
    waitFor([] { return false; }, milliseconds);
}

QStringList EngineTestFixture::writtenTexts() const
{
    QStringList texts;
    for (const FakePasteboard::Write& write : pasteboard.writes()) {
        if (write.clear)
            texts << QStringLiteral("<clear>");
        else
            texts
                << write.content.string(PasteboardType::String).value_or(QStringLiteral("<none>"));
    }
    return texts;
}
