#pragma once

#include "clipmanager/model/ManagerClip.h"
#include "clipmanager/model/ManagerClipSet.h"

#include <functional>
#include <memory>
#include <optional>

class ClipManagerState;
class ClipTextLoader;
struct ClipManagerServices;

// What one clip manager window's content does when a clip set or a clip is
// chosen, when it comes on screen and when it goes: the selection and the
// detail fields in the window's state. Every action ends with the state's
// notify(). GUI thread only; no display needed.
class ClipManagerActions {
public:
    ClipManagerActions(ClipManagerState& state, const ClipManagerServices& services);
    ~ClipManagerActions();

    // A clip set chosen in the clip-set pane (none: the selection cleared):
    // saves a changed text, ends a pending rename, selects the set (loading
    // it when it is shown for the first time), colours the rows, picks its
    // first clip (or the one the window was opened for) and loads it into
    // the detail fields (their trigger fields not for "History").
    void changeSelectedClipSet(const std::optional<ManagerClipSet>& newValue);
    // A clip chosen in the clip list (none: the selection cleared): saves a
    // changed text of the clip being left and loads the chosen clip.
    void changeSelectedClip(const std::optional<ManagerClip>& newValue);
    // The window's first appearance: selects the first set (or the one the
    // window was opened for) and its first clip, and restores the badge
    // switch from "ToggleStatus".
    void prepareOnAppear();
    // The window goes: a changed text is saved, the view model emptied.
    void saveOnDisappear();
    // The program quits with the window open: a changed text is saved.
    void saveBeforeQuit();

    // The detail fields from the selected clip: its row, its text (kept
    // while it holds an unsaved change of that same clip), its trigger
    // texts and switches, and its position in the list.
    void refreshDetail();
    // The trigger switches from the selected clip, and whether triggers can
    // be switched on at all ("TriggerClip").
    void loadTriggerState();
    // The badge switch, kept in "ToggleStatus".
    void toggleClipInfo();
    // A tap on the badge: it grows for 0.3 seconds, then its info line (and
    // a picture's web address) goes to the clipboard engine, which copies
    // it as a new clip 0.3 seconds later; `copied` runs once the line went
    // to the engine (not when there is no engine to take it).
    void copyInfo(std::function<void()> copied = {});
    // The rows' colour: the set's own while "ClipSetColorize" is on, else
    // white; none in dark mode.
    void recolourRows();
    static constexpr double kTapDelay = 0.3;

    // Saves the text being edited when it was changed (see saveClipText).
    void saveEditedText();

    bool isShownClipSet(const ManagerClipSet& clipSet) const;
    bool isDarkMode() const;

private:
    // Loads one clip (or none) into the detail fields.
    void loadClip(const std::optional<ManagerClip>& clip, bool withTriggerFields);
    // The clip's text as the editor is to show it: whole, or its start when
    // it is too large to edit here (EditableText). A text too large to read
    // here (ManagerClip::textReadLater) shows its stored start until a
    // worker has read it.
    void loadEditedText(const std::optional<ManagerClip>& clip);
    void readTextLater(const ManagerClip& clip);
    void requestDictationStop();

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    std::unique_ptr<ClipTextLoader> m_textLoader;
};
