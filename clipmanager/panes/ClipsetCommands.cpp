/*
 * Carries out the commands on clip sets: create, delete or empty, rename, and the hand-over to
 * export. A change goes to the store first; the container is then reloaded or patched to match,
 * and the selected set is copied back into the state, because the state keeps its own copy beside
 * the container's. Renaming takes two steps: beginRenameAt, or createClipset for a new set, marks
 * the set editable, and commitName or cancelRename ends that. Failures are reported by an alert or
 * a console warning, and the selection is left on something that can be shown.
 */
#include "clipmanager/panes/ClipsetCommands.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/NotificationNames.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipSetEditor.h"

#include <QDebug>

namespace {

// Asks the store afresh instead of the container, so that deleteClipsetAt and commitName can check
// what really happened to a name. The comparison is exact, letter case included.
bool storeHasSet(ClipReader& store, const QString& name)
{
    for (const ClipSet& set : store.fetchAllClipsets())
        if (set.name == name)
            return true;
    return false;
}

} // namespace

ClipsetCommands::ClipsetCommands(ClipManagerState& state, const ClipManagerServices& services,
                                 ClipManagerActions& actions)
    : m_state(state), m_services(services), m_actions(actions)
{}

bool ClipsetCommands::isFixed(const QString& name) const
{
    return name == ClipSetName::History || name == ClipSetName::Favorites;
}

void ClipsetCommands::showAlert(const QString& message) const
{
    Q_EMIT m_state.alertRequested(message);
}

// Starts at the number of sets and counts up until the name is free: with 4 sets it tries "Clip
// Set 4", and if that is listed, "Clip Set 5". The loop ends because the container holds a finite
// number of names.
QString ClipsetCommands::uniqueClipsetName() const
{
    const ClipManagerModel& container = m_state.container();
    int n = container.count();
    QString candidate = QStringLiteral("Clip Set %1").arg(n);
    while (container.indexOfName(candidate) >= 0)
        candidate = QStringLiteral("Clip Set %1").arg(++n);
    return candidate;
}

void ClipsetCommands::createClipset()
{
    const QString name = uniqueClipsetName();
    if (!m_services.clipsets.addClipset(name))
        return; // the store has told the user why
    ClipManagerModel& container = m_state.container();
    // The container learns of the new set by this reload, so its index can be looked up only
    // afterwards.
    container.loadClipsets();
    const int index = container.indexOfName(name);
    if (index < 0) {
        qWarning().noquote() << QStringLiteral("The new clip set is not listed: ") + name;
        m_state.notify();
        return;
    }
    m_actions.changeSelectedClipset(container.at(index));
    // The flag is set after the selection and before the copy below; copied earlier, the state's
    // set would not show as being edited.
    container.setEditable(index, true);
    m_state.selectedClipset = container.at(index);
    // Remembers the name that editing starts from, as beginRenameAt does.
    m_firstName = name;
    m_state.selectedClip.reset();
    m_state.notify();
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

// YES is button 0, so the answer 0 agrees. A suppressed question counts as agreement too; another
// answer, such as 1 for NO, keeps the set.
bool ClipsetCommands::askToDelete(const QString& name) const
{
    AlertRequest request;
    request.messageText = QStringLiteral("Do you want to delete \"%1\" Clip Set?").arg(name);
    request.buttons = {QStringLiteral("YES"), QStringLiteral("NO")};
    request.suppressionKey = QString(DefaultsKey::DelClipSet);
    request.suppressionTitle = QStringLiteral("Do not show this dialog again.");
    const int answer = m_services.alert.run(request);
    return answer == Alert::kSuppressed || answer == 0;
}

void ClipsetCommands::deleteClipset()
{
    deleteClipsetAt(m_state.selectedSetIndex());
}

// The set is selected before the question is asked, so it stays selected if the user answers NO.
// An index outside the list is ignored.
void ClipsetCommands::deleteClipsetAt(int index)
{
    ClipManagerModel& container = m_state.container();
    if (index < 0 || index >= container.count())
        return;
    // Held by value, so the name and date remain usable whatever the calls below do to the
    // container.
    const ManagerClipset target = container.at(index);
    if (!m_state.isSelectedClipset(target))
        m_actions.changeSelectedClipset(target);
    if (!askToDelete(target.clipsetName))
        return;
    // The two fixed sets are emptied, not deleted: they stay in the list, so no neighbour has to
    // be selected.
    if (target.clipsetName == ClipSetName::History) {
        m_services.clipsets.removeAllHistoryClips();
    } else if (target.clipsetName == ClipSetName::Favorites) {
        m_services.clipsets.removeAllFavoriteClips();
    } else {
        // Success needs both a good result and the name's absence from the store. On failure the
        // list is reloaded and the statistics signal is not sent.
        if (!m_services.clipsets.deleteClipset(target.clipsetName) ||
            storeHasSet(m_services.clips, target.clipsetName)) {
            qWarning().noquote() << QStringLiteral("The clip set could not be deleted: ") +
                                        target.clipsetName;
            reloadAndSelect(container.indexOfCreatedDate(target.createdDate));
            return;
        }
        // The set above takes over the selection: deleting index 3 selects 2, and deleting index 0
        // selects the new first set.
        reloadAndSelect(qMax(0, index - 1));
    }
    Q_EMIT m_services.guiUpdates.statisticsChanged();
}

void ClipsetCommands::reloadAndSelect(int preferredIndex)
{
    ClipManagerModel& container = m_state.container();
    container.loadClipsets();
    // This test must precede the clamp below, whose upper bound would be -1 for an empty list.
    // Sample values fill the selection so that there is still a set and a clip to show.
    if (container.count() == 0) {
        m_state.selectedClipset = ManagerClipset::sampleClipset();
        m_state.selectedCPName = m_state.selectedClipset->clipsetName;
        m_state.selectedClip = ManagerClip::sampleClip();
        m_state.notify();
        return;
    }
    // Out-of-range wishes move to the nearest end: with 3 sets, 5 becomes 2 and -1 becomes 0.
    const int index = qBound(0, preferredIndex, container.count() - 1);
    m_actions.changeSelectedClipset(container.at(index));
}

void ClipsetCommands::beginRename()
{
    beginRenameAt(m_state.selectedSetIndex());
}

// Marks a set as editable and leaves its name alone; the change itself is made by commitName.
// Fixed sets and indexes outside the list are refused without a message.
void ClipsetCommands::beginRenameAt(int index)
{
    ClipManagerModel& container = m_state.container();
    if (index < 0 || index >= container.count())
        return;
    if (isFixed(container.at(index).clipsetName))
        return;
    if (!m_state.isSelectedClipset(container.at(index)))
        m_actions.changeSelectedClipset(container.at(index));
    index = container.indexOfCreatedDate(container.at(index).createdDate);
    if (index < 0)
        return;
    container.setEditable(index, true);
    m_state.selectedClipset = container.at(index);
    m_firstName = container.at(index).clipsetName;
    m_state.notify();
}

// Ends editing without touching the store or the name. It does nothing when the selected set is
// not being edited, so a repeated call is harmless.
void ClipsetCommands::cancelRename()
{
    ClipManagerModel& container = m_state.container();
    const int index = m_state.selectedSetIndex();
    if (index < 0 || !container.at(index).isEditable)
        return;
    container.setEditable(index, false);
    m_state.selectedClipset = container.at(index);
    m_state.notify();
}

// Returns true when editing can end and false when the name was refused. Each refusal shows an
// alert and leaves the set editable, so the user can type another name.
bool ClipsetCommands::commitName(const QString& name)
{
    if (name.isEmpty()) {
        showAlert(QStringLiteral("Cannot create a Clip Set without any name. Please choose a "
                                 "suitable name for Clip Set."));
        return false;
    }
    // The limit counts UTF-8 bytes, not characters: ten letters "é" take 20 bytes.
    if (name.toUtf8().size() > kMaxNameBytes) {
        showAlert(QStringLiteral("The Clip Set name is too long. Please choose a shorter name."));
        return false;
    }
    const int index = m_state.selectedSetIndex();
    if (!m_state.selectedClipset || index < 0)
        return true;
    ClipManagerModel& container = m_state.container();
    const QString oldName = container.at(index).clipsetName;
    // Must come before the search for duplicates, which would find the set's own name and refuse
    // it.
    if (name == oldName) {
        cancelRename();
        return true;
    }
    if (container.indexOfName(name) >= 0) {
        showAlert(QStringLiteral("\"%1\" already exists.\nPlease choose another Clip Set name.")
                      .arg(name));
        return false;
    }
    // Whether the rename worked is judged by reading the store again; the container and the state
    // are patched only after that.
    m_services.clipsets.renameClipset(oldName, name);
    if (!storeHasSet(m_services.clips, name)) {
        // The store kept the old name (and said why on the console).
        showAlert(QStringLiteral("\"%1\" could not be renamed.").arg(oldName));
        return false;
    }
    // A copy is changed and then put back whole, so the container takes the name, the stored name
    // and the ended editing in one replacement. The clips in the list carry their set's name too
    // and have to follow.
    ManagerClipset renamed = container.at(index);
    renamed.clipsetName = name;
    renamed.stored.name = name;
    renamed.isEditable = false;
    for (ManagerClip& clip : renamed.clipList)
        clip.clipsetName = name;
    container.replaceClipset(index, renamed);
    m_state.selectedClipset = container.at(index);
    m_state.selectedCPName = name;
    // The selected and the edited clip are held apart from the set's list, so the loop above does
    // not reach them. They are changed only if they belonged to the renamed set.
    if (m_state.selectedClip && m_state.selectedClip->clipsetName == oldName)
        m_state.selectedClip->clipsetName = name;
    if (m_state.editedClip && m_state.editedClip->clipsetName == oldName)
        m_state.editedClip->clipsetName = name;
    m_firstName = name;
    m_state.notify();
    return true;
}

// Words that match none of the commands are ignored. Export is handed to the exportSelected
// callback, which may be unset.
void ClipsetCommands::handleCommand(const QString& word)
{
    if (word == SelectClipSetCommand::NewClipSet)
        createClipset();
    else if (word == SelectClipSetCommand::Delete)
        deleteClipset();
    else if (word == SelectClipSetCommand::Rename)
        beginRename();
    else if (word == SelectClipSetCommand::Export) {
        if (exportSelected)
            exportSelected();
        else
            qWarning().noquote() << QStringLiteral("Exporting a clip set is not available");
    }
}
