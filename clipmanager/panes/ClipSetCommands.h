#pragma once

#include <QString>

#include <functional>

enum class ClipSetCommand;

class ClipManagerActions;
class ClipManagerState;
struct ClipManagerServices;

// What the clip-set pane does with the window's clip sets: New Clip Set,
// Delete (after asking, unless "DelClipSet"), Rename in place with its
// commit, and the four "SelectClipSet" commands. Every change goes through
// the store first; the window's list follows the store's answer. Sets are
// found again by their creation date, never by position or a name compared
// without case. GUI thread only; no display needed.
class ClipSetCommands {
public:
    ClipSetCommands(ClipManagerState& state, const ClipManagerServices& services,
                    ClipManagerActions& actions);

    // The longest name a clip set may have, in UTF-8 bytes.
    static constexpr int kMaxNameBytes = 200;

    // "Clip Set n": n the number of listed sets, raised until no set bears
    // the name.
    QString uniqueClipSetName() const;

    // Adds a set with the default name, selects it with its name in edit.
    void createClipSet();
    // Deletes the selected set (History and Favorites are emptied instead).
    void deleteClipSet();
    // Deletes the set at that place of the list (a row's menu).
    void deleteClipSetAt(int index);
    // Puts the selected set's name (or that of the set at index) in edit;
    // never History's or Favorites'.
    void beginRename();
    void beginRenameAt(int index);
    // Return in the name field: refuses (a message; the edit stays), ends
    // an unchanged edit, or renames. True when the edit ended.
    bool commitName(const QString& name);
    // A click elsewhere: the edit ends, the name unchanged.
    void cancelRename();
    // The text the name field starts with.
    QString firstName() const { return m_firstName; }

    // One of the commands the clip manager windows are sent.
    void handleCommand(ClipSetCommand command);
    // Runs "Export" on the selected set; unset: one console line.
    std::function<void()> exportSelected;

private:
    bool isFixed(const QString& name) const;
    void showAlert(const QString& message) const;
    bool askToDelete(const QString& name) const;
    void reloadAndSelect(int preferredIndex);

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    ClipManagerActions& m_actions;
    QString m_firstName = QStringLiteral("Clip Set");
};
