#pragma once

#include <QDateTime>
#include <QString>

class Clip;
class ClipManagerActions;
class ClipManagerState;
class GuiUpdateRequests;
class QObject;
struct ClipManagerServices;

// How a clip manager window follows the update requests: a new clip is
// inserted on top of its set, a clip dropped on another set is moved, a
// deleted clip is taken out, dictation changes the text being edited, and a
// reload (or a change of the sort order) reads the view model from the store
// again and finds the selection again. Runs inside the emit; it may be
// re-entered by a store write it makes (saving the edited text), so it holds
// nothing of the view model across one.
class ClipManagerRefresh {
public:
    ClipManagerRefresh(ClipManagerState& state, const ClipManagerServices& services,
                       ClipManagerActions& actions);

    // Connects the requests this window follows, with `context` (an object
    // of the GUI thread that goes with the window) as the receiver.
    void listenTo(GuiUpdateRequests& requests, QObject* context);

    void insertNewClip(const QString& setName, const Clip& stored);
    void applyClipMove(const QString& fromClipSet, const QString& toClipSet,
                       const QDateTime& clipCreated);
    void removeClip(const QString& setName, qint64 hashKey);
    // Reads the view model again and selects the clip selected before (or
    // its set's first clip).
    enum class Selection { same, firstClip };
    void reload(Selection selection);

    void dictationStarted();
    void dictationHeard(const QString& transcript);
    void dictationStopped();

private:
    // After the selected clip changed: the detail fields follow it, a
    // changed text of the clip left being saved first.
    void followSelection();

    ClipManagerState& m_state;
    const ClipManagerServices& m_services;
    ClipManagerActions& m_actions;
};
