#include "clipboard/engine/TriggerPaster.h"

#include "clipboard/engine/ClipPaster.h"
#include "clipboard/engine/ClipText.h"
#include "clipboard/engine/Clipboard.h"
#include "clipboard/engine/ClipboardEnvironment.h"
#include "clipboard/engine/ClipboardWrites.h"
#include "clipboard/engine/DatePlaceholders.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "platform/keyboard/KeySender.h"

#include <cstdio>
#include <utility>

namespace {

const QLatin1StringView kNoSound{"None"};

} // namespace

TriggerPaster::TriggerPaster(Clipboard& clipboard) : m_clipboard(clipboard) {}

void TriggerPaster::pasteTrigger(const ClipDictionary& dictionary, const QString& kind,
                                 int eraseCount, bool triggerFormat, bool triggerSpace)
{
    ClipPaster& paster = *m_clipboard.m_paster;
    m_latest.reset();
    if (!paster.passesGates())
        return;
    const bool image = kind == ClipKind::Image;
    const bool formatted = image || triggerFormat;

    // Decide what will be pasted before anything is erased: a clip without
    // text leaves the typed trigger where it is.
    QString text;
    // The characters pasted, and those of the clip's text as stored (what
    // the expansion counts: its date placeholders not filled in).
    qsizetype characters = 0;
    qsizetype storedCharacters = 0;
    if (formatted) {
        if (dictionary.isEmpty())
            return;
        characters = image ? 0 : clipTextCharacterCount(dictionary);
        storedCharacters = characters;
    } else {
        const std::optional<QString> clipText = clipPlainText(dictionary);
        if (!clipText)
            return;
        // One moment for every placeholder of the text.
        const QDateTime now = QDateTime::currentDateTime();
        text = fillDatePlaceholders(*clipText, [&now](const QString& pattern) {
            return DateFormatter(pattern).format(now);
        });
        characters = characterCount(text);
        storedCharacters = characterCount(*clipText);
    }

    KeySender& keys = m_clipboard.services().keySender;
    if (!keys.sendBackspaces(eraseCount))
        std::fprintf(stderr, "The typed trigger could not be erased\n");

    const qint64 count = formatted ? writeFullClip(m_clipboard.systemClipboard(), dictionary)
                                   : writeText(m_clipboard.systemClipboard(), text);
    // The expansion is never captured as a new clip.
    m_clipboard.adoptChangeCount(count);
    countExpansion(image, storedCharacters);

    m_expansions.begin();
    auto expansion = std::make_shared<Expansion>();
    m_latest = expansion;
    // The keys that follow go to the window the trigger was typed in, or
    // nowhere: the user may have turned to another meanwhile.
    const quint32 window = keys.keyboardWindow();
    paster.afterTargetLetGo(count, [this, count, characters, triggerSpace, expansion,
                                    window](bool stillCurrent) {
        // Replaced meanwhile, the clip is not pasted: the paste key would
        // paste what replaced it.
        if (!stillCurrent || !stillTypingInto(window)) {
            m_expansions.end();
            return;
        }
        ClipPaster& paster = *m_clipboard.m_paster;
        paster.postPasteKeystroke(PastedCharacters(characters), kSpaceDelay);
        // What waits for the expansion waits until the target has handled
        // the paste: typed before it has asked for the clip, it would land
        // before it.
        paster.afterPasteHandled(count, kSpaceDelay, [this, triggerSpace, expansion, window](bool) {
            if (triggerSpace && !expansion->endKeyFollows && stillTypingInto(window))
                typeShiftSpace();
            m_expansions.end();
        });
    });
    playTriggerSound();
    paster.scheduleRestoreAfterPaste(count);
}

void TriggerPaster::afterExpansion(std::function<void()> work)
{
    m_expansions.after(std::move(work));
}

void TriggerPaster::typeEndKeyAfterExpansion(std::function<void()> typeKey)
{
    if (const std::shared_ptr<Expansion> latest = m_latest.lock())
        latest->endKeyFollows = true;
    afterExpansion(std::move(typeKey));
}

bool TriggerPaster::stillTypingInto(quint32 window)
{
    if (m_clipboard.services().keySender.keyboardWindow() == window)
        return true;
    std::fprintf(stderr, "Another window has the keyboard: the rest of the trigger's expansion "
                         "is not typed\n");
    return false;
}

void TriggerPaster::typeShiftSpace()
{
    if (!m_clipboard.services().keySender.sendShiftSpace())
        std::fprintf(stderr, "The space after the trigger could not be sent\n");
}

void TriggerPaster::countExpansion(bool image, qsizetype characters)
{
    Settings& def = m_clipboard.def();
    def.setInteger(StatsKey::TriggersCount, def.integerForKey(StatsKey::TriggersCount) + 1);
    if (!image) {
        def.setInteger(StatsKey::TriggerCharCount,
                       def.integerForKey(StatsKey::TriggerCharCount) + characters);
    }
    Q_EMIT m_clipboard.pasteCounted();
}

void TriggerPaster::playTriggerSound()
{
    Settings& def = m_clipboard.def();
    if (!def.contains(DefaultsKey::TrigrSoundName))
        return;
    const QString name = def.stringForKey(DefaultsKey::TrigrSoundName);
    if (name.isEmpty() || name == kNoSound)
        return;
    const float volume = float(def.doubleForKey(DefaultsKey::TrigrSoundVolume));
    m_clipboard.services().environment.playSound(name, volume);
}
