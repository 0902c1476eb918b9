#pragma once

#include <QDateTime>
#include <QString>

class ClipManagerActions;
class ClipManagerState;
struct ClipManagerServices;

// A clip manager window's handler of "UpdateGUI": a new clip is inserted on
// top of its set ("AddNewClip"), a clip dropped on another set is moved
// ("UpdateEditClip"), a deleted clip is taken out ("DeleteClip"), the three
// dictation messages change the text being edited, and every other message
// (or none) reloads the view model from the store and finds the selection
// again. Runs inside the post; it may be re-entered by a store write it makes
// (saving the edited text), so it holds nothing of the view model across
// one.
class ClipManagerRefresh {
public:
    ClipManagerRefresh(ClipManagerState& state, const ClipManagerServices& services,
                       ClipManagerActions& actions);

    void onUpdateGUI(const QString& message);

    // What a drop on a clip set records before it posts "UpdateEditClip"
    // (the drop delegate of the clip-set pane writes it).
    struct RecordedMove {
        QString fromClipSetName;
        QString toClipSetName;
        QDateTime clipDate;
    };
    static RecordedMove& recordedMove();

    void insertNewClip();
    void applyClipMove();
    void removeClip();
    void reselect(const QString& message);

    void dictationStarted();
    void dictationProgressed();
    void dictationStopped();

private:
    // After the selected clip changed: the detail fields follow it, a
    // changed text of the clip left being saved first.
    void followSelection();

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    ClipManagerActions& m_actions;
};
