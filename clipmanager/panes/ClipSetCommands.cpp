/*
 * Creates, deletes and renames clip sets by asking the store first and then bringing the window's
 * list and selection in line. A set's state lives in two places, the container's entry and the
 * selected set, so a change of the edit flag or the name is written to the container and then
 * handed to the selection before listeners are notified. Deleting and renaming end by reading the
 * sets back from the store, because the outcome is judged by what it now holds.
 */
#include "clipmanager/panes/ClipSetCommands.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"

#include <QDebug>

namespace {

// Reads the sets from the store afresh, so it tells what a change really did; the comparison is
// exact, including case.
bool storeHasSet(ClipReader& store, const QString& name)
{
    for (const ClipSet& set : store.fetchAllClipSets())
        if (set.name == name)
            return true;
    return false;
}

} // namespace

ClipSetCommands::ClipSetCommands(ClipManagerState& state, const ClipManagerServices& services,
                                 ClipManagerActions& actions)
    : m_state(state), m_services(services), m_actions(actions)
{}

bool ClipSetCommands::isFixed(const QString& name) const
{
    return name == ClipSetName::History || name == ClipSetName::Favorites;
}

void ClipSetCommands::showAlert(const QString& message) const
{
    Q_EMIT m_state.alertRequested(message);
}

QString ClipSetCommands::uniqueClipSetName() const
{
    const ClipManagerModel& container = m_state.container();
    // With 3 sets listed the first try is "Clip Set 3"; if that is taken, 4 and 5 follow. The list
    // is finite, so a free number turns up.
    int n = container.count();
    QString candidate = QStringLiteral("Clip Set %1").arg(n);
    while (container.indexOfName(candidate) >= 0)
        candidate = QStringLiteral("Clip Set %1").arg(++n);
    return candidate;
}

void ClipSetCommands::createClipSet()
{
    const QString name = uniqueClipSetName();
    if (!m_services.clipSets.addClipSet(name))
        return; // the store has told the user why
    ClipManagerModel& container = m_state.container();
    container.loadClipSets();
    // The reload may place the new set anywhere, so it is looked up by the name just made unique.
    const int index = container.indexOfName(name);
    if (index < 0) {
        qWarning().noquote() << QStringLiteral("The new clip set is not listed: ") + name;
        m_state.notify();
        return;
    }
    m_actions.changeSelectedClipSet(container.at(index));
    container.setEditable(index, true);
    // Selected a second time on purpose: the first selection was made before the edit flag was set
    // on the entry.
    m_state.setSelectedClipSet(container.at(index));
    m_firstName = name;
    m_state.setSelectedClip(std::nullopt);
    m_state.notify();
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

bool ClipSetCommands::askToDelete(const QString& name) const
{
    AlertRequest request;
    request.messageText = QStringLiteral("Do you want to delete \"%1\" Clip Set?").arg(name);
    request.buttons = {QStringLiteral("YES"), QStringLiteral("NO")};
    request.suppressionKey = QString(DefaultsKey::DelClipSet);
    request.suppressionTitle = QStringLiteral("Do not show this dialog again.");
    const int answer = m_services.alert.run(request);
    // The answer is a position in the button list, so 0 is YES; swapping the buttons would turn
    // the meaning round. A suppressed question counts as a yes, and any other answer leaves the
    // set alone.
    return answer == Alert::kSuppressed || answer == 0;
}

void ClipSetCommands::deleteClipSet()
{
    deleteClipSetAt(m_state.selectedSetIndex());
}

void ClipSetCommands::deleteClipSetAt(int index)
{
    ClipManagerModel& container = m_state.container();
    if (index < 0 || index >= container.count())
        return;
    // A copy, since its name and creation date are still needed after the list has been reloaded.
    const ManagerClipSet target = container.at(index);
    // The set is selected before the question, and it stays selected when the answer is NO.
    if (!m_state.isSelectedClipSet(target))
        m_actions.changeSelectedClipSet(target);
    if (!askToDelete(target.clipSetName))
        return;
    if (target.clipSetName == ClipSetName::History) {
        m_services.clipSets.removeAllHistoryClips();
    } else if (target.clipSetName == ClipSetName::Favorites) {
        m_services.clipSets.removeAllFavoriteClips();
    } else {
        // Success needs both a true result and the set's absence from the store. Otherwise the
        // list is reloaded, the same set is picked again by its creation date, and no change of
        // statistics is announced.
        if (!m_services.clipSets.deleteClipSet(target.clipSetName) ||
            storeHasSet(m_services.clips, target.clipSetName)) {
            qWarning().noquote() << QStringLiteral("The clip set could not be deleted: ") +
                                        target.clipSetName;
            reloadAndSelect(container.indexOfCreatedDate(target.createdDate));
            return;
        }
        // The neighbour above takes the selection: deleting place 3 selects 2, deleting place 0
        // selects the new place 0.
        reloadAndSelect(qMax(0, index - 1));
    }
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

void ClipSetCommands::reloadAndSelect(int preferredIndex)
{
    ClipManagerModel& container = m_state.container();
    container.loadClipSets();
    // Must come before the clamping below, which has no valid place to offer in an empty list. The
    // sample set is selected first because its name is read back from the selection.
    if (container.count() == 0) {
        m_state.setSelectedClipSet(ManagerClipSet::sampleClipSet());
        m_state.setSelectedSetName(m_state.selectedClipSet()->clipSetName);
        m_state.setSelectedClip(ManagerClip::sampleClip());
        m_state.notify();
        return;
    }
    // A place of -1, for a set no longer found, becomes 0.
    const int index = qBound(0, preferredIndex, container.count() - 1);
    m_actions.changeSelectedClipSet(container.at(index));
}

void ClipSetCommands::beginRename()
{
    beginRenameAt(m_state.selectedSetIndex());
}

void ClipSetCommands::beginRenameAt(int index)
{
    ClipManagerModel& container = m_state.container();
    if (index < 0 || index >= container.count())
        return;
    if (isFixed(container.at(index).clipSetName))
        return;
    if (!m_state.isSelectedClipSet(container.at(index)))
        m_actions.changeSelectedClipSet(container.at(index));
    // The place is taken anew from the creation date after the selection may have changed; a set
    // that is not listed gets no edit.
    index = container.indexOfCreatedDate(container.at(index).createdDate);
    if (index < 0)
        return;
    container.setEditable(index, true);
    m_state.setSelectedClipSet(container.at(index));
    m_firstName = container.at(index).clipSetName;
    m_state.notify();
}

void ClipSetCommands::cancelRename()
{
    ClipManagerModel& container = m_state.container();
    const int index = m_state.selectedSetIndex();
    // Does nothing when no edit is open, so it can be called on any click elsewhere.
    if (index < 0 || !container.at(index).isEditable)
        return;
    container.setEditable(index, false);
    m_state.setSelectedClipSet(container.at(index));
    m_state.notify();
}

bool ClipSetCommands::commitName(const QString& name)
{
    if (name.isEmpty()) {
        showAlert(QStringLiteral("Cannot create a Clip Set without any name. Please choose a "
                                 "suitable name for Clip Set."));
        return false;
    }
    // Counts bytes, not characters: 100 letters "é" take 200 bytes and pass, 101 take 202 and are
    // refused.
    if (name.toUtf8().size() > kMaxNameBytes) {
        showAlert(QStringLiteral("The Clip Set name is too long. Please choose a shorter name."));
        return false;
    }
    const int index = m_state.selectedSetIndex();
    // With no set selected there is nothing to rename, so the edit counts as ended.
    if (!m_state.selectedClipSet() || index < 0)
        return true;
    ClipManagerModel& container = m_state.container();
    const QString oldName = container.at(index).clipSetName;
    // Has to precede the search for duplicates, which would find the set's own name and refuse it.
    if (name == oldName) {
        cancelRename();
        return true;
    }
    if (container.indexOfName(name) >= 0) {
        showAlert(QStringLiteral("\"%1\" already exists.\nPlease choose another Clip Set name.")
                      .arg(name));
        return false;
    }
    m_services.clipSets.renameClipSet(oldName, name);
    // The renaming call's effect is read back from the store; until the new name is found there,
    // the window keeps the old one and the edit stays open.
    if (!storeHasSet(m_services.clips, name)) {
        // The store kept the old name (and said why on the console).
        showAlert(QStringLiteral("\"%1\" could not be renamed.").arg(oldName));
        return false;
    }
    ManagerClipSet renamed = container.at(index);
    renamed.clipSetName = name;
    renamed.stored.name = name;
    renamed.isEditable = false;
    // Each clip carries its set's name, so the clips in the list are renamed along with the set.
    for (ManagerClip& clip : renamed.clipList)
        clip.clipSetName = name;
    container.replaceClipSet(index, renamed);
    m_state.setSelectedClipSet(container.at(index));
    m_state.setSelectedSetName(name);
    // The selected and the edited clip are held apart from the list and name their set too; left
    // alone, they would still point to the old name.
    if (m_state.selectedClip() && m_state.selectedClip()->clipSetName == oldName) {
        ManagerClip selected = *m_state.selectedClip();
        selected.clipSetName = name;
        m_state.setSelectedClip(selected);
    }
    if (m_state.editedClip() && m_state.editedClip()->clipSetName == oldName) {
        ClipRef edited = *m_state.editedClip();
        edited.clipSetName = name;
        m_state.setEditedClip(edited);
    }
    m_firstName = name;
    m_state.notify();
    return true;
}

void ClipSetCommands::handleCommand(ClipSetCommand command)
{
    switch (command) {
    case ClipSetCommand::newClipSet:
        createClipSet();
        break;
    case ClipSetCommand::deleteClipSet:
        deleteClipSet();
        break;
    case ClipSetCommand::renameClipSet:
        beginRename();
        break;
    case ClipSetCommand::exportClipSet:
        if (exportSelected)
            exportSelected();
        else
            qWarning().noquote() << QStringLiteral("Exporting a clip set is not available");
        break;
    }
}
