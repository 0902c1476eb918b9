#pragma once

#include <QString>

#include <optional>

class ClipManagerActions;
class ClipManagerState;
class Settings;
struct ClipManagerServices;

// What the clip list pane does with the selected set's clips: a new text
// clip, deleting the selected clip with the next selection, "SelectClip"
// and the order the sort menu shows. A clip is always named by its stored
// id, so a clip of equal content in another set is never touched. GUI
// thread only; no display needed.
// What a delete did, for a screen reader to hear: the clip that went (its
// title as its row shows it), the set it went from, and the clip chosen now
// (none when the set has no clip left).
struct ClipDeletion {
    QString deletedTitle;
    QString clipSetName;
    std::optional<QString> chosenTitle;
};

class ClipListCommands {
public:
    ClipListCommands(ClipManagerState& state, const ClipManagerServices& services,
                     ClipManagerActions& actions);

    // A text clip holding the title as RTF and plain text, on top of the
    // selected set; when the set holds "ClipsLimit" clips or more, its
    // oldest is deleted first. Every window reloads and selects its first
    // clip (clipCreatedInClipList). False when no clip was made (the user
    // is told why).
    bool createClip(const QString& title);
    // Deletes the selected clip of the selected set; the clip above it is
    // selected next, else the one below, else "Sample Clip". What went and
    // what is chosen now; nothing when no clip was deleted.
    std::optional<ClipDeletion> deleteClip();
    // "SelectClip": the object is the place of a loaded clip of the
    // selected set; anything else is ignored.
    void selectClip(const QString& object);

    // The sort order the sort menu shows; a missing "SortMenu" is written
    // as "SortAlphabetically" first.
    static QString currentSortOrder(Settings& settings);
    Settings& settings() const;

private:
    void showAlert(const QString& message) const;

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    ClipManagerActions& m_actions;
};
