/*
 * Arms the global hot keys with a HotKeyCenter and keeps the recorded combinations in Settings.
 * The start-up and first-run paths work inside gathered(), where registrations queue in
 * m_gathered; registerGathered() then sends them in one call and sorts the answers into m_armed,
 * m_problems and m_heldElsewhere. recordHotKey() goes straight to the center, because the answer
 * decides at once whether the new combination is stored or the old one put back. The notices read
 * m_heldElsewhere. checkModifierKeys() looks at the combinations the center holds, so it has to
 * follow the arming, and it refreshes the m_takenModifiers that works() relies on.
 */
#include "app/hotkeys/ShellHotKeys.h"

#include "foundation/vocabulary/HotKeyIDs.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One recorded hot key: the identifier serves both as the name given to the center and as the
// settings key, so changing it would orphan a combination already stored.
struct RecordedRow {
    ShellHotKeys::Recorded which;
    QLatin1StringView identifier;
    int keyCode;
    quint32 modifiers;
    // Missing at start-up (a settings store older than the hot key): the
    // default combination is stored and armed.
    bool defaultWhenAbsent;
};

// In the order of the first-run writes.
constexpr std::array<RecordedRow, 7> kRecorded{{
    {ShellHotKeys::Recorded::clearHistory, HotKeyID::TessarineClearHotKey, 51, CarbonControlKey,
     false},
    {ShellHotKeys::Recorded::openHistoryMenu, HotKeyID::TessarineOpenMenuLocKey, 4,
     CarbonControlKey, false},
    {ShellHotKeys::Recorded::openArchiveMenu, HotKeyID::TessarineOpenArchMenuLocKey, 3,
     CarbonControlKey, false},
    {ShellHotKeys::Recorded::ocr, HotKeyID::TessarineOCRHotKey, 31, CarbonControlKey, false},
    {ShellHotKeys::Recorded::emoji, HotKeyID::TessarineEmojiHotKey, 14, CarbonControlKey, false},
    {ShellHotKeys::Recorded::clipBrowser, HotKeyID::ClipBrowser, 11, CarbonControlKey, true},
    {ShellHotKeys::Recorded::ai, HotKeyID::TessarineAIHotKey, 0, CarbonControlKey, true},
}};

// The table holds a row for each Recorded value, so the loop finds one; the first row is returned
// after it just to give every path a result. A new enumerator needs its own row, or it would share
// the identifier of clearHistory.
const RecordedRow& rowOf(ShellHotKeys::Recorded which)
{
    for (const RecordedRow& row : kRecorded)
        if (row.which == which)
            return row;
    return kRecorded.front();
}

// Key codes of the digits 1 to 9 and 0 (not in numeric order).
constexpr std::array<int, 10> kDigitKeyCodes{18, 19, 20, 21, 23, 22, 26, 28, 25, 29};

// The keys that type a numbered paste's numbers with Super: the digits 0 to 9
// of the main row, then of the keypad, then "-" and ".".
constexpr std::array<int, 22> kNumberedPasteKeys{29, 18, 19, 20, 21, 23, 22, 26, 28, 25, // main
                                                 82, 83, 84, 85, 86, 87, 88, 89, 91, 92, // keypad
                                                 27, 47};

constexpr QLatin1StringView kNumberedPastePrefix{"NumberedPasteKey"};

// Built from the key code, not the digit, so the two keys that type 0 stay apart:
// "NumberedPasteKey29" on the main row and "NumberedPasteKey82" on the keypad.
QString numberedPasteIdentifier(int keyCode)
{
    return QString(kNumberedPastePrefix) + QString::number(keyCode);
}

// The prefix alone tells these keys from the others in the notices, so no other hot key's
// identifier may begin with it.
bool isNumberedPasteIdentifier(const QString& identifier)
{
    return identifier.startsWith(kNumberedPastePrefix);
}

constexpr quint32 kControlOption = CarbonControlKey | CarbonOptionKey;
constexpr quint32 kCommandOptionControl = CarbonCommandKey | CarbonOptionKey | CarbonControlKey;

} // namespace

// Nothing is armed here. The center and the settings are held by reference and have to outlive
// this object.
ShellHotKeys::ShellHotKeys(HotKeyCenter& center, Settings& settings, ShellHotKeyActions actions)
    : m_center(center), m_settings(settings), m_actions(std::move(actions))
{}

QString ShellHotKeys::identifier(Recorded which)
{
    return rowOf(which).identifier;
}

// Reads what was last loaded, stored or recorded. An entry is made before the system answers a
// queued registration, so having a combination here doesn't prove that the hot key is armed;
// works() tests that.
std::optional<KeyCombo> ShellHotKeys::combination(Recorded which) const
{
    const auto found = m_combinations.constFind(int(which));
    if (found == m_combinations.constEnd())
        return std::nullopt;
    return *found;
}

// Returns a copy of the callback, possibly an empty one; registerHotKey() turns an empty one into
// a call that does nothing.
std::function<void()> ShellHotKeys::recordedAction(Recorded which) const
{
    switch (which) {
    case Recorded::clearHistory:
        return m_actions.clearAllHistoryClips;
    case Recorded::openHistoryMenu:
        return m_actions.openHistoryMenu;
    case Recorded::openArchiveMenu:
        return m_actions.openFavoritesMenu;
    case Recorded::ocr:
        return m_actions.openScreenTextCapture;
    case Recorded::emoji:
        return m_actions.openEmoji;
    case Recorded::ai:
        return m_actions.openAiChat;
    case Recorded::clipBrowser:
        return m_actions.openClipBrowser;
    }
    return {};
}

// ---------------------------------------------------------------------------
// Registration

bool ShellHotKeys::registerHotKey(const QString& identifier, const KeyCombo& combo,
                                  const std::function<void()>& action)
{
    // The request goes through the queue even outside gathered(), so that both ways share the
    // handling of results in registerGathered().
    m_gathered << Gathered{{identifier, combo, action ? action : [] {}}, false};
    // Here true means queued, not registered: the outcome is known when the outermost gathered()
    // ends and is then found in m_armed or m_problems.
    if (m_gathering)
        return true;
    return registerGathered().value(0) == HotKeyCenter::Result::Registered;
}

void ShellHotKeys::gathered(const std::function<void()>& work)
{
    // An inner call just adds to the queue of the outer one. Sending here would split the batch.
    if (m_gathering) {
        work();
        return;
    }
    m_gathering = true;
    work();
    // Cleared before sending, so that a registration asked for from now on is sent by itself
    // instead of waiting in a queue that nobody empties.
    m_gathering = false;
    registerGathered();
}

QList<HotKeyCenter::Result> ShellHotKeys::registerGathered()
{
    // The queue is emptied before the center is called, so no request can be sent twice.
    const QList<Gathered> gathered = std::exchange(m_gathered, {});
    QList<HotKeyCenter::Request> requests;
    requests.reserve(gathered.size());
    for (const Gathered& item : gathered)
        requests << item.request;
    const QList<HotKeyCenter::Result> results = m_center.registerHotKeys(requests);
    // Results are matched to requests by position, and the shorter of the two lists bounds the
    // loop.
    for (qsizetype i = 0; i < gathered.size() && i < results.size(); ++i) {
        const QString& identifier = gathered.at(i).request.identifier;
        const HotKeyCenter::Result result = results.at(i);
        // A success wipes the traces of an earlier refusal, so the notices stop naming this hot
        // key.
        if (result == HotKeyCenter::Result::Registered) {
            m_armed.insert(identifier);
            m_problems.remove(identifier);
            m_heldElsewhere.remove(identifier);
            continue;
        }
        if (result == HotKeyCenter::Result::TakenByAnotherProgram)
            m_heldElsewhere.insert(identifier, gathered.at(i).request.combo);
        // A numbered-paste key another program holds still pastes: the key
        // monitor reads it as it goes by. It fails only where that program
        // acts on it, which shows when it is pressed.
        if (gathered.at(i).quiet) {
            // Refusals for other reasons leave no trace for a quiet key, and neither kind is
            // written to the console here.
            if (result == HotKeyCenter::Result::TakenByAnotherProgram)
                m_problems.insert(identifier, result);
            continue;
        }
        m_problems.insert(identifier, result);
        qWarning().noquote() << QStringLiteral("The hot key %1 (%2) is not available: %3")
                                    .arg(identifier, gathered.at(i).request.combo.displayString(),
                                         QString::fromLatin1(hotKeyResultText(result)));
    }
    return results;
}

// A queued request counts as registered. Inside gathered() the center doesn't know it yet, and
// armMenuGroup() or registerNumberedPasteKeys() would otherwise queue the same identifier a second
// time.
bool ShellHotKeys::isRegistered(const QString& identifier) const
{
    if (m_center.isRegistered(identifier))
        return true;
    return std::any_of(m_gathered.begin(), m_gathered.end(), [&identifier](const Gathered& item) {
        return item.request.identifier == identifier;
    });
}

bool ShellHotKeys::registerHotKey(const QString& identifier, int keyCode, quint32 modifiers,
                                  const std::function<void()>& action)
{
    // A key code and modifiers that make no valid combination end here with false; nothing is
    // queued and no problem is remembered.
    const std::optional<KeyCombo> combo = KeyCombo::make(keyCode, modifiers);
    if (!combo)
        return false;
    return registerHotKey(identifier, *combo, action);
}

void ShellHotKeys::unregisterHotKey(const QString& identifier)
{
    // A request still waiting in the queue is dropped too; otherwise it would arm the hot key
    // again when the batch is sent.
    m_gathered.removeIf(
        [&identifier](const Gathered& item) { return item.request.identifier == identifier; });
    // An entry in m_problems survives this call. It goes when a later registration succeeds or
    // when clearRecordedHotKey() removes it.
    m_center.unregisterHotKey(identifier);
    m_armed.remove(identifier);
    m_heldElsewhere.remove(identifier);
}

void ShellHotKeys::unregisterAll()
{
    // The loop walks a copy because unregisterHotKey() removes each identifier from m_armed.
    const QSet<QString> armed = m_armed;
    for (const QString& identifier : armed)
        unregisterHotKey(identifier);
}

// ---------------------------------------------------------------------------
// Recorded hot keys

ShellHotKeys::Stored ShellHotKeys::loadStored(Recorded which, std::optional<KeyCombo>* combo) const
{
    // *combo is written only when the result is Stored::combination. registerDefaultHotKeys()
    // depends on this: it tests the optional instead of the returned state.
    const QString key = identifier(which);
    const QVariant value = m_settings.object(key);
    if (!value.isValid())
        return Stored::absent;
    // Anything but a byte array under this key is unreadable, which differs from absent: no
    // default replaces it, and the stored value stays as it is.
    if (value.typeId() != QMetaType::QByteArray) {
        qWarning() << "setDefaultHotKeys error";
        return Stored::unreadable;
    }
    const QByteArray data = value.toByteArray();
    // This is the mark clearRecordedHotKey() leaves. It has to be tested before unarchiving, since
    // empty data holds no archive and would pass for a damaged one.
    if (data.isEmpty())
        return Stored::cleared;
    const UnarchivedKeyCombo read = KeyCombo::unarchive(data);
    switch (read.status) {
    case UnarchivedKeyCombo::Status::Combination:
        *combo = read.combo;
        return Stored::combination;
    case UnarchivedKeyCombo::Status::Damaged:
        qWarning() << "setDefaultHotKeys error";
        return Stored::unreadable;
    case UnarchivedKeyCombo::Status::NotACombination:
        return Stored::unreadable;
    }
    return Stored::unreadable;
}

void ShellHotKeys::storeAndArm(Recorded which, const KeyCombo& combo)
{
    // Remembered and stored before the registration is tried, so a refused default is still in the
    // settings and is tried again at the next start.
    m_combinations.insert(int(which), combo);
    m_settings.setData(identifier(which), combo.archived());
    registerHotKey(identifier(which), combo, recordedAction(which));
}

void ShellHotKeys::armRecorded(Recorded which, bool installDefaultWhenAbsent)
{
    std::optional<KeyCombo> combo;
    switch (loadStored(which, &combo)) {
    case Stored::combination:
        m_combinations.insert(int(which), *combo);
        // Makes the call repeatable: the hot key may still be armed from before, and a second
        // registration under its identifier would be refused.
        unregisterHotKey(identifier(which));
        registerHotKey(identifier(which), *combo, recordedAction(which));
        return;
    case Stored::absent:
        // Both the caller and the row have to allow the default. With an absent value at start-up,
        // clipBrowser and ai get theirs, while the other five stay unarmed and nothing is stored
        // for them.
        if (installDefaultWhenAbsent && rowOf(which).defaultWhenAbsent) {
            if (const auto fallback = KeyCombo::make(rowOf(which).keyCode, rowOf(which).modifiers))
                storeAndArm(which, *fallback);
        }
        return;
    case Stored::cleared:
    case Stored::unreadable:
        // Only this hot key stays unarmed.
        return;
    }
}

// Arms from the stored value, so a combination recorded or cleared in the meantime is respected.
// With false, an absent one isn't replaced by a default.
void ShellHotKeys::registerOpenHistoryMenuHotKey()
{
    armRecorded(Recorded::openHistoryMenu, false);
}

void ShellHotKeys::registerOpenFavoritesMenuHotKey()
{
    armRecorded(Recorded::openArchiveMenu, false);
}

HotKeyCenter::Result ShellHotKeys::recordHotKey(Recorded which, const KeyCombo& combo)
{
    const QString id = identifier(which);
    // Taken from the center, not from m_combinations, since what has to be restored after a
    // refusal is what was really registered. It has to be read before the hot key is unregistered.
    const std::optional<KeyCombo> previous = m_center.keyCombo(id);
    unregisterHotKey(id);
    // Registered directly instead of through the queue: the exact result is needed here, both to
    // choose the branch and to return it to the recorder.
    const HotKeyCenter::Result result = m_center.registerHotKey(id, combo, recordedAction(which));
    if (result == HotKeyCenter::Result::Registered) {
        m_armed.insert(id);
        m_problems.remove(id);
        m_heldElsewhere.remove(id);
        // Memory and settings change only after the system has accepted the combination. A refusal
        // therefore leaves both as they were, and re-registering the previous combination is
        // enough to undo the attempt.
        m_combinations.insert(int(which), combo);
        m_settings.setData(id, combo.archived());
        return result;
    }
    qWarning().noquote() << QStringLiteral("The hot key %1 keeps its combination: %2 is not "
                                           "available (%3)")
                                .arg(id, combo.displayString(),
                                     QString::fromLatin1(hotKeyResultText(result)));
    // Without a previous registration (cleared, or refused earlier) there is nothing to put back
    // and the hot key stays unarmed.
    if (previous)
        registerHotKey(id, *previous, recordedAction(which));
    return result;
}

void ShellHotKeys::suspendForRecording()
{
    // Only the outermost call reaches the center. With two recorders open the depth goes 0, 1, 2,
    // and the grabs come back when the second resume brings it down to 0.
    if (m_recordingDepth++ == 0)
        m_center.setGrabsSuspended(true);
}

void ShellHotKeys::resumeAfterRecording()
{
    // A resume without a matching suspend is ignored; a depth below zero would make the next
    // suspend miss its test for 0.
    if (m_recordingDepth == 0)
        return;
    if (--m_recordingDepth == 0)
        m_center.setGrabsSuspended(false);
}

void ShellHotKeys::clearRecordedHotKey(Recorded which)
{
    // Also removes a queued registration and the entry in m_heldElsewhere, so the notice no longer
    // names the hot key. The remembered refusal is removed separately below.
    unregisterHotKey(identifier(which));
    m_combinations.remove(int(which));
    // An empty value, not a missing one: a missing combination of the AI and
    // browser hot keys would come back with its default at the next start.
    m_settings.setData(identifier(which), QByteArray(""));
    m_problems.remove(identifier(which));
}

// ---------------------------------------------------------------------------
// Keys another program holds, and modifier keys it takes

namespace {

struct ModifierKeyName {
    quint32 carbon;
    QLatin1StringView name;
};
// The Carbon flags under the names of the keys they stand for here. The order of the rows is the
// order of the lines that checkModifierKeys() returns.
constexpr ModifierKeyName kModifierKeyNames[] = {
    {CarbonControlKey, QLatin1StringView("Super")},
    {CarbonOptionKey, QLatin1StringView("Alt")},
    {CarbonCommandKey, QLatin1StringView("Ctrl")},
    {CarbonShiftKey, QLatin1StringView("Shift")},
};

// How a hot key is named in the console line: the digit keys of one
// modifier set as one ("Alt+Super+digit").
QString hotKeyName(const KeyCombo& combo)
{
    const QString shown = combo.displayString();
    // Only the digits of the main row are folded into one name; a keypad digit keeps its own.
    if (std::find(kDigitKeyCodes.begin(), kDigitKeyCodes.end(), combo.keyCode()) ==
        kDigitKeyCodes.end())
        return shown;
    // Cuts after the last plus sign: "Alt+Super+1" keeps "Alt+Super+" and becomes
    // "Alt+Super+digit". A name without a plus sign becomes just "digit".
    const qsizetype plus = shown.lastIndexOf(QLatin1Char('+'));
    return (plus < 0 ? QString() : shown.left(plus + 1)) + QStringLiteral("digit");
}

constexpr quint32 kModifierKeys =
    CarbonControlKey | CarbonOptionKey | CarbonCommandKey | CarbonShiftKey;

// Whether a hot key with these modifiers never fires while another program
// takes `taken` on their own. That program gets the first key pressed after
// its modifier and then lets the keyboard go: a hot key with another
// modifier as well still fires when the taken one is pressed first (Super,
// then Shift and V), one with no other modifier never does.
bool stoppedByTakenModifiers(quint32 modifiers, quint32 taken)
{
    // Other flags are masked off first, as one of them would count as a further modifier in the
    // test below.
    const quint32 held = modifiers & kModifierKeys;
    // With Super taken, Super+E is stopped: it holds a taken modifier and no other. Super+Shift+V
    // has Shift left over and fires. With Super and Alt both taken, Alt+Super+1 is stopped as
    // well. A hot key without modifiers is not.
    return (held & taken) && !(held & ~taken);
}

// "Super+E belongs to another program (the window manager)", or "... belong
// ..." for more than one.
QString heldByAnotherProgram(const QStringList& names)
{
    return QStringLiteral("%1 %2 to another program (the window manager)")
        .arg(names.join(QStringLiteral(", ")),
             names.size() == 1 ? QStringLiteral("belongs") : QStringLiteral("belong"));
}

} // namespace

QString ShellHotKeys::heldHotKeysNotice() const
{
    // In the order of checkModifierKeys(): the recorded hot keys first.
    QStringList identifiers;
    for (const RecordedRow& row : kRecorded)
        if (m_heldElsewhere.contains(QString(row.identifier)))
            identifiers << QString(row.identifier);
    QStringList others = m_heldElsewhere.keys();
    // A hash gives its keys in no fixed order; sorting keeps the sentence the same from one call
    // to the next.
    others.sort();
    for (const QString& identifier : std::as_const(others))
        if (!identifiers.contains(identifier))
            identifiers << identifier;
    QStringList names;
    for (const QString& identifier : std::as_const(identifiers)) {
        // These keys have their own notice, shown for what was typed; see
        // heldNumberedPasteKeysNotice().
        if (isNumberedPasteIdentifier(identifier))
            continue;
        // Every identifier gathered above is a key of m_heldElsewhere, so the lookup can be
        // dereferenced without a test.
        const QString name = hotKeyName(*m_heldElsewhere.constFind(identifier));
        // Digit hot keys with the same modifiers share a name, so nine refused "Alt+Super" digits
        // are listed once.
        if (!names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        return QString();
    const bool one = names.size() == 1;
    return QStringLiteral("The hot %1 %2, so %3 nothing in Tessarine: free %4 in its keyboard "
                          "settings and start Tessarine again")
        .arg(one ? QStringLiteral("key") : QStringLiteral("keys"), heldByAnotherProgram(names),
             one ? QStringLiteral("it does") : QStringLiteral("they do"),
             one ? QStringLiteral("it") : QStringLiteral("them"));
}

QString ShellHotKeys::heldNumberedPasteKeysNotice(const QString& typed) const
{
    QStringList names;
    for (const QChar character : typed) {
        QList<int> keyCodes;
        // A digit can come from the main row or the keypad, so both keys are looked up. The
        // positions in kNumberedPasteKeys matter: for "7", index 7 gives key code 26 and index 17
        // gives 89. Characters other than digits, "-" and "." leave the list empty and are passed
        // over.
        if (character.isDigit() && character.digitValue() >= 0 && character.digitValue() <= 9)
            keyCodes = {kNumberedPasteKeys[character.digitValue()],
                        kNumberedPasteKeys[10 + character.digitValue()]};
        else if (character == QLatin1Char('-'))
            keyCodes = {kNumberedPasteKeys[20]};
        else if (character == QLatin1Char('.'))
            keyCodes = {kNumberedPasteKeys[21]};
        for (int keyCode : std::as_const(keyCodes)) {
            const auto held = m_heldElsewhere.constFind(numberedPasteIdentifier(keyCode));
            // A repeated character, as in "11", names its key once.
            if (held != m_heldElsewhere.constEnd() && !names.contains(held->displayString()))
                names << held->displayString();
        }
    }
    if (names.isEmpty())
        return QString();
    return QStringLiteral("%1, which acts on %2 too: free %2 in its keyboard settings to paste "
                          "with %2")
        .arg(heldByAnotherProgram(names),
             names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

QStringList ShellHotKeys::checkModifierKeys()
{
    QStringList lines;
    const quint32 taken = m_center.modifiersTakenByAnotherProgram();
    // Taken modifiers that haven't changed were reported before. As m_takenModifiers starts at 0,
    // a first check that finds none taken is silent too. Hot keys armed between two such checks
    // are not named either.
    if (taken == m_takenModifiers)
        return lines;
    m_takenModifiers = taken;
    // The recorded hot keys first, in their order, then the others.
    QStringList identifiers;
    for (const RecordedRow& row : kRecorded)
        identifiers << QString(row.identifier);
    QStringList others = m_center.identifiers();
    others.sort();
    // The recorded identifiers can occur again in this list; the test on names below keeps them
    // from being printed twice.
    identifiers << others;
    for (const ModifierKeyName& modifier : kModifierKeyNames) {
        if (!(taken & modifier.carbon))
            continue;
        QStringList names;
        bool numbered = false;
        for (const QString& identifier : std::as_const(identifiers)) {
            const std::optional<KeyCombo> combo = m_center.keyCombo(identifier);
            // Skips what isn't armed, what doesn't use this modifier, and what still fires thanks
            // to a modifier that isn't taken. The last test uses the whole taken set, so with
            // Super and Alt both taken an Alt+Super hot key is named under each of them.
            if (!combo || !(combo->modifiers() & modifier.carbon) ||
                !stoppedByTakenModifiers(combo->modifiers(), taken))
                continue;
            // The numbered-paste keys are summed up in one remark instead of being listed key by
            // key.
            if (isNumberedPasteIdentifier(identifier)) {
                numbered = true;
                continue;
            }
            const QString name = hotKeyName(*combo);
            if (!names.contains(name))
                names << name;
        }
        // A taken modifier that stops none of our armed hot keys is not worth a line.
        if (names.isEmpty() && !numbered)
            continue;
        const QString digitTyped =
            QStringLiteral("%1 with a digit types the digit before the numbered paste")
                .arg(modifier.name);
        const QString because =
            QStringLiteral("another program (the window manager) takes the %1 key on its own and "
                           "gets every key pressed with it")
                .arg(modifier.name);
        QString line;
        // Three forms come out of this: the digit remark alone, the hot keys alone, or the hot
        // keys followed by the digit remark in brackets.
        if (names.isEmpty())
            line = digitTyped + QStringLiteral(": ") + because;
        else
            line = QStringLiteral("The hot keys %1 are not available: %2")
                       .arg(names.join(QStringLiteral(", ")), because) +
                   (numbered ? QStringLiteral(" (%1)").arg(digitTyped) : QString());
        line += QStringLiteral("; free the %1 key in its settings and start Tessarine again")
                    .arg(modifier.name);
        qWarning().noquote() << line;
        lines << line;
    }
    return lines;
}

bool ShellHotKeys::works(Recorded which) const
{
    // The center has no combination for a hot key that isn't registered, so a cleared or refused
    // one gives false. The modifiers are those of the last check: before the first
    // checkModifierKeys() none count as taken.
    const std::optional<KeyCombo> combo = m_center.keyCombo(identifier(which));
    return combo && !stoppedByTakenModifiers(combo->modifiers(), m_takenModifiers);
}

// ---------------------------------------------------------------------------
// Start-up and first run

void ShellHotKeys::setDefaultHotKeys()
{
    // The whole start-up is one batch. registerClipSetHotKeys() and registerNumberedPasteKeys()
    // open gathered() themselves, but nested here they just add to this queue.
    gathered([this] {
        armRecorded(Recorded::clearHistory, true);
        armRecorded(Recorded::openHistoryMenu, true);
        armRecorded(Recorded::openArchiveMenu, true);
        armRecorded(Recorded::ocr, true);
        armRecorded(Recorded::emoji, true);
        armRecorded(Recorded::ai, true);
        registerClipSetHotKeys();
        if (m_settings.boolForKey(DefaultsKey::ClipAppend))
            setClipAppendArmed(true);
        if (m_settings.boolForKey(DefaultsKey::ClipCommandToggle))
            setPlainPasteKeyArmed(true);
        armRecorded(Recorded::clipBrowser, true);
        armMenuGroup(MenuGroup::copy);
        armMenuGroup(MenuGroup::paste);
        // Queued last, so a recorded hot key the user put on Super with a digit stands ahead of
        // the numbered-paste key for the same combination.
        registerNumberedPasteKeys();
    });
}

void ShellHotKeys::registerDefaultHotKeys(KeepStored keep)
{
    gathered([this, keep] {
        // Runs at once, not at the end of the batch: the old registrations are gone before the new
        // requests are sent.
        unregisterAll();
        for (const RecordedRow& row : kRecorded) {
            std::optional<KeyCombo> stored;
            // Any stored state but absent is kept, so a cleared hot key doesn't get its default
            // back. With KeepStored::no the settings aren't even read, and each default overwrites
            // what was there.
            if (keep == KeepStored::yes && loadStored(row.which, &stored) != Stored::absent) {
                // Prepared before the first run: armed as it stands (a cleared
                // or unreadable one stays unarmed).
                if (stored) {
                    m_combinations.insert(int(row.which), *stored);
                    registerHotKey(identifier(row.which), *stored, recordedAction(row.which));
                }
                continue;
            }
            const std::optional<KeyCombo> combo = KeyCombo::make(row.keyCode, row.modifiers);
            if (!combo)
                continue;
            storeAndArm(row.which, *combo);
        }
        // After a reset this hot key stays off: unregisterAll() has removed it and it isn't armed
        // again. The plain-paste key below follows its setting in both cases.
        if (keep == KeepStored::yes && m_settings.boolForKey(DefaultsKey::ClipAppend))
            setClipAppendArmed(true);
        if (m_settings.boolForKey(DefaultsKey::ClipCommandToggle))
            setPlainPasteKeyArmed(true);
        armMenuGroup(MenuGroup::copy);
        armMenuGroup(MenuGroup::paste);
        registerNumberedPasteKeys();
    });
}

void ShellHotKeys::registerClipSetHotKeys()
{
    gathered([this] {
        for (int digit = 1; digit <= 9; ++digit) {
            const QString id = QStringLiteral("Clilpet%1Test").arg(digit);
            unregisterHotKey(id);
            // The digit is captured by value, as the loop has moved on by the time the key is
            // pressed. The key codes start with digit 1, hence the index digit - 1.
            registerHotKey(id, kDigitKeyCodes[digit - 1], kControlOption, [this, digit] {
                if (m_actions.copyToClipSet)
                    m_actions.copyToClipSet(digit);
            });
        }
        for (int index = 0; index < 10; ++index) {
            // Turns the table order 1 to 9, 0 into digits: index 0 gives 1, index 8 gives 9, and
            // index 9 gives (9 + 1) % 10 = 0.
            const int digit = (index + 1) % 10;
            const QString id = QStringLiteral("Clipset%1ForCopy").arg(digit);
            unregisterHotKey(id);
            registerHotKey(id, kDigitKeyCodes[index], kCommandOptionControl, [this, digit] {
                if (m_actions.selectCopyTargetClipSet)
                    m_actions.selectCopyTargetClipSet(digit);
            });
        }
    });
}

void ShellHotKeys::registerNumberedPasteKeys()
{
    gathered([this] {
        for (int keyCode : kNumberedPasteKeys) {
            const QString id = numberedPasteIdentifier(keyCode);
            const std::optional<KeyCombo> combo = KeyCombo::make(keyCode, CarbonControlKey);
            // Keys registered or queued already are left alone, so a later call asks again only
            // for those that were refused.
            if (!combo || isRegistered(id))
                continue;
            // Put into the queue by hand because registerHotKey() would not mark it quiet. This
            // works only inside gathered(), which sends the queue at its end.
            m_gathered << Gathered{{id, *combo, [] {}}, true};
        }
    });
}

void ShellHotKeys::setClipAppendArmed(bool armed)
{
    // Unregistering first serves both cases: it is all that false needs, and it lets true be
    // repeated without a refusal.
    unregisterHotKey(HotKeyID::ClipAppend);
    if (armed)
        registerHotKey(HotKeyID::ClipAppend, 8, CarbonCommandKey | CarbonOptionKey,
                       m_actions.copyHotKey);
}

void ShellHotKeys::setPlainPasteKeyArmed(bool armed)
{
    // The same order as for "ClipAppend". The action is empty because the registration just holds
    // the key back from the application in front.
    unregisterHotKey(HotKeyID::PlainPasteKey);
    if (armed)
        registerHotKey(HotKeyID::PlainPasteKey, 9, CarbonCommandKey | CarbonOptionKey, [] {});
}

// ---------------------------------------------------------------------------
// Menu groups

std::optional<ShellHotKeys::GroupRow> ShellHotKeys::activeGroupRow(MenuGroup group) const
{
    // The settings are tested in a fixed order and the first one that is on wins, even if several
    // are. For the copy group "off" beats everything, then come Ctrl+C, Alt+Super+C and
    // Ctrl+Super+C; with none on, Super+Shift+C is the row.
    if (group == MenuGroup::copy) {
        if (m_settings.boolForKey(DefaultsKey::ShowCopyOffAllKey))
            return std::nullopt;
        if (m_settings.boolForKey(DefaultsKey::ShowCMDCCMenu))
            return GroupRow{HotKeyID::CopyHOTKEY, 8, CarbonCommandKey,
                            m_actions.copyHotKeyActionMenu};
        if (m_settings.boolForKey(DefaultsKey::ShowCTRLOptionCMenu))
            return GroupRow{HotKeyID::CtrlOptionCHOTKEY, 8, kControlOption,
                            m_actions.openTextSelectionClipSetMenu};
        if (m_settings.boolForKey(DefaultsKey::ShowCMDControlCMenu))
            return GroupRow{HotKeyID::CmdCtrlCHOTKEY, 8, CarbonCommandKey | CarbonControlKey,
                            m_actions.openTextSelectionClipSetMenu};
        return GroupRow{HotKeyID::CtrlShiftCHotKey, 8, CarbonControlKey | CarbonShiftKey,
                        m_actions.openTextSelectionClipSetMenu};
    }
    // The paste group works the same way: off, Ctrl+V, Ctrl+Shift+V, Ctrl+Super+V, and
    // Super+Shift+V when no setting is on.
    if (m_settings.boolForKey(DefaultsKey::ShowPasteOffAllKey))
        return std::nullopt;
    if (m_settings.boolForKey(DefaultsKey::ShowCMDVVMenu))
        return GroupRow{HotKeyID::TessarinePasteHotKey, 9, CarbonCommandKey,
                        m_actions.pasteHotKeyActionMenu};
    if (m_settings.boolForKey(DefaultsKey::ShowCMDShiftVMenu))
        return GroupRow{HotKeyID::CMDShiftVHotKey, 9, CarbonCommandKey | CarbonShiftKey,
                        m_actions.openPasteSelectionClipSetMenu};
    if (m_settings.boolForKey(DefaultsKey::ShowCMDControlVMenu))
        return GroupRow{HotKeyID::CmdCtrlVHOTKEY, 9, CarbonCommandKey | CarbonControlKey,
                        m_actions.openPasteSelectionClipSetMenu};
    return GroupRow{HotKeyID::CtrlShiftVHotKey, 9, CarbonControlKey | CarbonShiftKey,
                    m_actions.openPasteSelectionClipSetMenu};
}

// Has to list every identifier activeGroupRow() can return for the group. One left out would stay
// armed beside the new row after rearmMenuGroup().
QStringList ShellHotKeys::groupIdentifiers(MenuGroup group) const
{
    if (group == MenuGroup::copy)
        return {HotKeyID::CopyHOTKEY, HotKeyID::CtrlOptionCHOTKEY, HotKeyID::CmdCtrlCHOTKEY,
                HotKeyID::CtrlShiftCHotKey};
    return {HotKeyID::TessarinePasteHotKey, HotKeyID::CMDShiftVHotKey, HotKeyID::CmdCtrlVHOTKEY,
            HotKeyID::CtrlShiftVHotKey};
}

void ShellHotKeys::armMenuGroup(MenuGroup group)
{
    // Depends on the settings at the time of the call; a group switched off gives no row and arms
    // nothing.
    const std::optional<GroupRow> row = activeGroupRow(group);
    if (!row)
        return;
    // Armed already (a second registration would be refused).
    if (isRegistered(row->identifier))
        return;
    registerHotKey(row->identifier, row->keyCode, row->modifiers, row->action);
}

void ShellHotKeys::disarmMenuGroup(MenuGroup group)
{
    // Finds the row through the current settings, so it has to be called while they still describe
    // the row that was armed. After a change of row, rearmMenuGroup() is the one to use.
    const std::optional<GroupRow> row = activeGroupRow(group);
    if (row)
        unregisterHotKey(row->identifier);
}

void ShellHotKeys::rearmMenuGroup(MenuGroup group)
{
    // By now the settings name the new row, and the old one can't be told from them. So the whole
    // group is unregistered, including identifiers that were not armed.
    for (const QString& id : groupIdentifiers(group))
        unregisterHotKey(id);
    armMenuGroup(group);
}
