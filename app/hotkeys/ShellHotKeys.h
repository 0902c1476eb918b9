#pragma once

#include "platform/keyboard/HotKeyCenter.h"
#include "platform/keyboard/KeyCombo.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Settings;

// What each global hot key does; set by the application delegate.
struct ShellHotKeyActions {
    std::function<void()> clearAllHistoryClips;
    std::function<void()> openHistoryMenu;
    std::function<void()> openFavoritesMenu;
    std::function<void()> openScreenTextCapture;
    std::function<void()> openEmoji;
    std::function<void()> openAiChat;
    std::function<void()> openClipBrowser;
    std::function<void()> copyHotKey;
    std::function<void()> copyHotKeyActionMenu;
    std::function<void()> pasteHotKeyActionMenu;
    std::function<void()> openTextSelectionClipSetMenu;
    std::function<void()> openPasteSelectionClipSetMenu;
    std::function<void(int)> copyToClipSet;           // 1 ... 9
    std::function<void(int)> selectCopyTargetClipSet; // 0 ... 9
};

// The program's global hot keys: which exist, where their combinations come
// from, and when each is armed. The seven recorded hot keys keep their
// combination archived in the setting named by their identifier; the others
// have fixed combinations. Combinations are macOS key codes with Carbon
// modifier flags (Control is Super on this system).
//
// A stored combination that can't be read skips that one hot key; a
// registration the system refuses (another program holds the combination) is
// reported on the console, remembered in registrationProblems() and named by
// heldHotKeysNotice(), never fatal. A recorded hot key the user cleared keeps
// an empty value under its identifier and stays cleared at every later start.
class ShellHotKeys {
public:
    // The two menu groups: at most one hot key of each is armed.
    enum class MenuGroup { copy, paste };

    // The seven recorded hot keys.
    enum class Recorded {
        clearHistory,
        openHistoryMenu,
        openArchiveMenu,
        ocr,
        emoji,
        ai,
        clipBrowser,
    };

    ShellHotKeys(HotKeyCenter& center, Settings& settings, ShellHotKeyActions actions);

    // Start-up of every run after the first: arms the hot keys from the
    // stored combinations and the settings.
    void setDefaultHotKeys();
    // The first-run (and reset) part: stores the default combination of each
    // recorded hot key and arms it, then arms the two default group keys.
    // Hot keys armed before are unregistered first. With KeepStored::yes (the
    // first run) a combination already stored, or cleared, is kept as it is,
    // and "ClipAppend" prepared on arms its hot key.
    enum class KeepStored { no, yes };
    void registerDefaultHotKeys(KeepStored keep = KeepStored::no);
    // Control-Option-1...9 and Command-Option-Control-1...9, 0.
    void registerClipSetHotKeys();
    // Re-arm the history or favourites menu hot key after its menu closed.
    void registerOpenHistoryMenuHotKey();
    void registerOpenFavoritesMenuHotKey();

    // The identifier, combination and action of the group's active row, as
    // the settings choose it now; none when the group has no hot key.
    struct GroupRow {
        QString identifier;
        int keyCode = 0;
        quint32 modifiers = 0;
        std::function<void()> action;
    };
    std::optional<GroupRow> activeGroupRow(MenuGroup group) const;
    void armMenuGroup(MenuGroup group);
    void disarmMenuGroup(MenuGroup group);
    // After the user picked another row: every hot key of the group is
    // unregistered, then the active row is armed.
    void rearmMenuGroup(MenuGroup group);
    // Control (Super) with a digit, "-" or "." types the numbers of a
    // numbered paste, which the key monitor reads; these keys are taken from
    // the application in front so that it doesn't type the digits as well.
    // Keys another program holds (a window manager that switches workspaces
    // with Super and a digit, or binds them to nothing much) are left to it
    // without a word: the key monitor still reads them, so they paste unless
    // that program acts on them (see heldNumberedPasteKeysNotice()).
    void registerNumberedPasteKeys();
    // Command-Option-C while "ClipAppend" is on.
    void setClipAppendArmed(bool armed);
    // Command-Option-V while "ClipCommandToggle" is on: the key monitor
    // pastes for it, and the key is taken from the application in front,
    // which would act on it as well (Writer opens its View menu).
    void setPlainPasteKeyArmed(bool armed);

    // For the hot-key recorders: a new combination is stored and armed in
    // place of the old one. A combination the system refuses (another
    // program holds it, or another of our hot keys has it) changes nothing:
    // the old combination stays armed and stored, and the refusal is
    // returned. Clearing unregisters it and keeps it cleared.
    HotKeyCenter::Result recordHotKey(Recorded which, const KeyCombo& combo);
    void clearRecordedHotKey(Recorded which);

    // While a recorder records, no hot key of ours holds its keys, so that
    // the recorder gets them; nested calls are counted.
    void suspendForRecording();
    void resumeAfterRecording();

    // Unregisters every hot key armed through this object.
    void unregisterAll();

    // The combination last armed for a recorded hot key.
    std::optional<KeyCombo> combination(Recorded which) const;
    static QString identifier(Recorded which);

    // Hot keys whose registration was refused, with the reason.
    QHash<QString, HotKeyCenter::Result> registrationProblems() const { return m_problems; }
    // The hot keys whose combination another program (the window manager)
    // holds, named for the user in one sentence that says what to do; empty
    // when there are none. The numbered-paste keys are not named here.
    QString heldHotKeysNotice() const;
    // The numbered-paste keys another program holds among those that type
    // `typed`, named for the user with what to do ("Super+1 belongs to
    // another program ..."), for a numbered paste that program's own action
    // on the key spoiled; empty when it holds none of them.
    QString heldNumberedPasteKeysNotice(const QString& typed) const;

    // Asks which modifier keys another program takes on their own (a window
    // manager that opens its menu with Super gets the first key pressed with
    // Super, so the hot keys with Super alone never fire although they are
    // armed; one with Shift too fires when Super is pressed first) and names
    // the armed hot keys that stops on the console, in one line for each
    // such modifier. Called once the start-up has armed the hot keys.
    // Returns those lines; none when the modifiers taken are those the last
    // check found.
    QStringList checkModifierKeys();
    // The modifiers (Carbon flags) the last check found taken.
    quint32 takenModifiers() const { return m_takenModifiers; }
    // Whether the recorded hot key is armed and fires: no other program
    // holds its combination or takes the modifier keys it is made of.
    bool works(Recorded which) const;

    HotKeyCenter& center() const { return m_center; }

private:
    enum class Stored { absent, cleared, unreadable, combination };
    Stored loadStored(Recorded which, std::optional<KeyCombo>* combo) const;
    void armRecorded(Recorded which, bool installDefaultWhenAbsent);
    void storeAndArm(Recorded which, const KeyCombo& combo);
    bool registerHotKey(const QString& identifier, const KeyCombo& combo,
                        const std::function<void()>& action);
    bool registerHotKey(const QString& identifier, int keyCode, quint32 modifiers,
                        const std::function<void()>& action);
    void unregisterHotKey(const QString& identifier);
    bool isRegistered(const QString& identifier) const;
    // Registrations asked for inside `work` are gathered and sent together
    // when it ends (one wait for the display server), then handled as one
    // by one; nested calls gather into the outer one.
    void gathered(const std::function<void()>& work);
    QList<HotKeyCenter::Result> registerGathered();
    std::function<void()> recordedAction(Recorded which) const;
    QStringList groupIdentifiers(MenuGroup group) const;

    HotKeyCenter& m_center;
    Settings& m_settings;
    ShellHotKeyActions m_actions;
    QHash<int, KeyCombo> m_combinations; // by Recorded
    QSet<QString> m_armed;
    QHash<QString, HotKeyCenter::Result> m_problems;
    // The combinations of the hot keys another program holds, by identifier.
    QHash<QString, KeyCombo> m_heldElsewhere;
    quint32 m_takenModifiers = 0;
    int m_recordingDepth = 0;
    struct Gathered {
        HotKeyCenter::Request request;
        // A numbered-paste key: a refusal is named with the others in one line.
        bool quiet = false;
    };
    bool m_gathering = false;
    QList<Gathered> m_gathered;
};
