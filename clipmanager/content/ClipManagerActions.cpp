/*
 * Moves one window's selection and detail fields along when a clip set or clip is chosen, when the
 * window appears and when it goes. The actions write their choice to m_state, and loadEditedText()
 * then fills the editor and records in editedClip whose text it holds. That record decides whether
 * an edit is saved, kept or replaced, which is why a changed text is saved before the selection
 * moves. Texts too large to read at once arrive through readTextLater(), whose callback checks the
 * state again before it writes.
 */
#include "clipmanager/content/ClipManagerActions.h"

#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/detail/ClipInfoText.h"
#include "clipmanager/detail/ClipTextSaving.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/model/ClipTextLoader.h"
#include "foundation/utilities/EditableText.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/desktop/Appearance.h"

#include <QApplication>
#include <QPalette>

// The state and the services are held by reference and must outlive this object.
ClipManagerActions::ClipManagerActions(ClipManagerState& state, const ClipManagerServices& services)
    : m_state(state), m_services(services)
{
    // Without a reader there is no loader, and readTextLater() reads the text on the spot.
    if (m_services.openReader)
        m_textLoader = std::make_unique<ClipTextLoader>(m_services.openReader);
}

ClipManagerActions::~ClipManagerActions() = default;

bool ClipManagerActions::isDarkMode() const
{
    if (m_services.appearance)
        return m_services.appearance->isDarkMode();
    // With no appearance service the window colour decides: lightness runs from 0 to 255, and the
    // darker half counts as dark.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// Sets are matched by name alone. The answer is false when the window was not opened for a
// particular clip.
bool ClipManagerActions::isShownClipSet(const ManagerClipSet& clipSet) const
{
    const std::optional<ClipManagerState::OpenedClip>& opened = m_state.openedOnClip();
    return opened && clipSet.clipSetName == opened->clipSetName;
}

void ClipManagerActions::requestDictationStop()
{
    // The service is optional, and calling an empty std::function would throw.
    if (m_services.requestDictationStop)
        m_services.requestDictationStop();
}

void ClipManagerActions::saveEditedText()
{
    saveClipText(m_state, m_services.clips, m_services.store);
}

void ClipManagerActions::loadTriggerState()
{
    const std::optional<ManagerClip>& clip = m_state.selectedClip();
    // With no clip selected the switches go off and the format to plain, so nothing of the
    // previous clip remains.
    m_state.setTriggerOn(clip && clip->triggerStatus);
    m_state.setTriggerAddsSpace(clip && clip->triggerSpace);
    m_state.setTriggerFormat(clip && clip->triggerFormat
                                 ? ClipManagerState::TriggerFormat::formatted
                                 : ClipManagerState::TriggerFormat::plain);
    // The setting says that triggers are on while the state records that they are off, hence the
    // negation.
    m_state.setTriggersSwitchedOff(!m_services.settings.boolForKey(DefaultsKey::TriggerClip));
}

void ClipManagerActions::loadClip(const std::optional<ManagerClip>& clip, bool withTriggerFields)
{
    loadEditedText(clip);
    // The trigger texts, the clip ids and the switches then keep their present values.
    if (!withTriggerFields)
        return;
    m_state.setTrigger(clip ? clip->trigger.value_or(QString()) : QString());
    m_state.setTriggerTitle(clip ? clip->triggerTitle.value_or(QString()) : QString());
    // "0" stands for no clip, here and wherever the clip id is set.
    m_state.setClipId(clip ? clip->id : QStringLiteral("0"));
    m_state.setPreviousId(m_state.clipId());
    m_state.setTriggerOn(clip && clip->triggerStatus);
    m_state.setTriggerAddsSpace(clip && clip->triggerSpace);
    m_state.setTriggerFormat(clip && clip->triggerFormat
                                 ? ClipManagerState::TriggerFormat::formatted
                                 : ClipManagerState::TriggerFormat::plain);
}

void ClipManagerActions::loadEditedText(const std::optional<ManagerClip>& clip)
{
    // Recorded before any text is loaded, because the callback in readTextLater() may run at once
    // and compares its clip with this one.
    m_state.setEditedClip(ClipRef::of(clip));
    if (clip && clip->textReadLater) {
        // The start of its stored text, until the whole is read.
        const QString start = EditableText::shownStart(clip->clipTitle.value_or(QString()));
        // The flags are "changed" and "part". The part mark has to be set before reading starts,
        // since the callback discards its text when the mark is missing.
        m_state.setEditedText(EditedText{AttributedText::plain(start), false, true});
        readTextLater(*clip);
        return;
    }
    // No clip, or a clip without attributed text, gives an empty text that counts as whole.
    const AttributedText text = clip && clip->clipAttr ? *clip->clipAttr : AttributedText();
    // A text over the limit is shown as its plain start and marked as a part; its formatting is
    // not shown.
    if (EditableText::fitsWhole(text.string()))
        m_state.setEditedText(EditedText{text, false, false});
    else
        m_state.setEditedText(EditedText{
            AttributedText::plain(EditableText::shownStart(text.string())), false, true});
}

void ClipManagerActions::readTextLater(const ManagerClip& clip)
{
    const bool showPassword = m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip);
    // Taken by value, so the callback can tell whether the editor has moved to another clip in the
    // meantime.
    const std::optional<ClipRef> ref = ClipRef::of(clip);
    ClipManagerState* state = &m_state;
    // Handed over at once (the clip read last), it is shown with the rest of
    // the detail; later, on its own.
    auto later = std::make_shared<bool>(false);
    const ClipTextLoader::Done show = [state, ref, later](const ClipTextLoader::Shown& shown) {
        // Only into the clip still shown, as it was loaded.
        if (state->editedClip() != ref || !state->editedText().part || state->editedText().changed)
            return;
        // The text read can itself be only a part, when the whole is too large to show. The mark
        // is then carried on.
        state->setEditedText(EditedText{shown.text, false, shown.part});
        if (*later)
            state->notify();
    };
    // Without a loader the callback runs before "later" is set, so it does not notify; the calling
    // action does that at its end.
    if (m_textLoader) {
        m_textLoader->load(clip.storeId, clip.hashKey.value_or(0), showPassword, show);
    } else if (const std::optional<ClipDictionary> data = clip.dictionary()) {
        if (const std::optional<ClipTextLoader::Shown> shown =
                ClipTextLoader::shownText(*data, showPassword))
            show(*shown);
    }
    *later = true;
}

void ClipManagerActions::refreshDetail()
{
    // An unsaved change of another clip is written before the detail moves
    // on (the write reloads the view model and selects again).
    if (m_state.editedText().changed && m_state.editedClip() &&
        m_state.editedClip() != ClipRef::of(m_state.selectedClip()))
        saveEditedText();
    // Read after the save, which may have replaced the selection, and copied so that the rest of
    // the method works on one fixed clip.
    const std::optional<ManagerClip> clip = m_state.selectedClip();
    m_state.setSelectedRow(clip ? clip->creationDate : QDateTime());
    // A reload while the user is typing comes through here: the typed text stays, and only the
    // fields around it are refreshed.
    const bool keepEdit = m_state.editedText().changed && m_state.editedClip() == ClipRef::of(clip);
    if (!keepEdit)
        loadEditedText(clip);
    m_state.setTrigger(clip ? clip->trigger.value_or(QString()) : QString());
    m_state.setTriggerTitle(clip ? clip->triggerTitle.value_or(QString()) : QString());
    // Its place in the list as it now stands (a reload may have sorted it
    // elsewhere).
    m_state.setClipId(clip ? clip->id : QStringLiteral("0"));
    m_state.setPreviousId(m_state.clipId());
    loadTriggerState();
}

// The order matters: save the old text, end the rename, select the set, colour the rows, then pick
// and load a clip. The later steps read what the earlier ones put into the state, and a single
// notify() at the end shows the result at once.
void ClipManagerActions::changeSelectedClipSet(const std::optional<ManagerClipSet>& newValue)
{
    // The text of the clip being left (the write reloads the view model).
    saveEditedText();

    ClipManagerModel& container = m_state.container();
    const int previous = m_state.selectedSetIndex();
    if (previous >= 0 && container.at(previous).isEditable)
        container.setEditable(previous, false);

    std::optional<ManagerClipSet> chosen = newValue;
    if (newValue) {
        // The set passed in may be a copy made before its clips were loaded. The model's entry,
        // found by creation date, replaces it once loaded; if it can't be found or loaded, the
        // copy is used as it is.
        const int index = container.indexOfCreatedDate(newValue->createdDate);
        if (index >= 0 && container.ensureLoaded(index))
            chosen = container.at(index);
    }
    m_state.setSelectedClipSet(chosen);
    m_state.setSelectedSetName(chosen ? std::optional<QString>(chosen->clipSetName)
                                      : std::optional<QString>());

    // Must follow setSelectedClipSet(), as the colour is taken from the set in the state.
    recolourRows();

    m_state.setKeepsEditorFocus(false);

    // "History" alone leaves the trigger fields out. With no set chosen the condition is true, so
    // the fields are cleared.
    const bool withTriggerFields = !(chosen && chosen->clipSetName == ClipSetName::History);
    if (chosen && chosen->clipList.isEmpty()) {
        m_state.setSelectedClip(std::nullopt);
        loadClip(std::nullopt, withTriggerFields);
    } else {
        std::optional<ManagerClip> picked;
        if (chosen) {
            // While the window waits for its clip, no other clip stands in for it: if it is not in
            // the list, the selection and the editor stay empty. openedOnClip() holds a value here
            // because prepareOnAppear() starts the wait only when there is one.
            if (m_state.waitsForOpenedClip()) {
                for (const ManagerClip& clip : chosen->clipList) {
                    if (clip.creationDate == m_state.openedOnClip()->clipCreated) {
                        picked = clip;
                        break;
                    }
                }
            } else {
                // The list has a first clip, since the empty case was handled above.
                picked = chosen->clipList.first();
            }
        }
        m_state.setSelectedClip(picked);
        m_state.setSelectedRow(picked ? picked->creationDate : QDateTime());
        loadClip(picked, withTriggerFields);
    }
    requestDictationStop();
    m_state.notify();
}

void ClipManagerActions::changeSelectedClip(const std::optional<ManagerClip>& newValue)
{
    // The user's choice ends the wait for the clip the window was opened for.
    m_state.setWaitsForOpenedClip(false);
    // Choosing the clip already in the editor is not leaving it: the edit stays unsaved and
    // dictation goes on.
    if (ClipRef::of(newValue) != m_state.editedClip()) {
        saveEditedText();
        requestDictationStop();
    }
    // The selection changes only after the save, and before refreshDetail(), which reads the clip
    // from the state.
    m_state.setSelectedClip(newValue);
    m_state.setClipId(newValue ? newValue->id : QStringLiteral("0"));
    m_state.setPreviousId(m_state.clipId());
    refreshDetail();
    m_state.notify();
}

void ClipManagerActions::prepareOnAppear()
{
    ClipManagerModel& container = m_state.container();
    // Sets that are already in the model are used as they are.
    if (container.count() == 0)
        container.loadClipSets();
    if (container.count() > 0) {
        int index = 0;
        const std::optional<ClipManagerState::OpenedClip>& opened = m_state.openedOnClip();
        if (opened) {
            // Stays -1 when no set has the wanted name. No set is selected then, rather than the
            // first one.
            index = -1;
            for (int i = 0; i < container.count(); ++i) {
                if (isShownClipSet(container.at(i))) {
                    index = i;
                    break;
                }
            }
            m_state.setWaitsForOpenedClip(true);
        }
        std::optional<ManagerClipSet> set;
        if (index >= 0 && container.ensureLoaded(index))
            set = container.at(index);
        m_state.setSelectedClipSet(set);
        m_state.setSelectedSetName(set ? std::optional<QString>(set->clipSetName)
                                       : std::optional<QString>());
        if (set && opened) {
            // The clip the window was opened for, paged in when it lies
            // beyond the first page.
            const int position = container.loadUntilFound(index, opened->clipCreated);
            if (position >= 0) {
                // Finding the clip may have loaded more pages, so the earlier copy of the set can
                // be too short for this position and is taken again.
                set = container.at(index);
                m_state.setSelectedClipSet(set);
                m_state.setSelectedClip(set->clipList.at(position));
                m_state.setWaitsForOpenedClip(false);
            }
        }
        if (set && !set->clipList.isEmpty()) {
            // When the window was opened for a clip that was not found, the first clip is not
            // selected in its place.
            if (!opened)
                m_state.setSelectedClip(set->clipList.first());
            const std::optional<ManagerClip>& clip = m_state.selectedClip();
            m_state.setSelectedRow(clip ? clip->creationDate : QDateTime());
            loadEditedText(clip);
            m_state.setTrigger(clip ? clip->trigger.value_or(QString()) : QString());
            m_state.setClipId(clip ? clip->id : QStringLiteral("0"));
            m_state.setPreviousId(m_state.clipId());
            m_state.setTriggerTitle(clip ? clip->triggerTitle.value_or(QString()) : QString());
            loadTriggerState();
        }
    }
    if (isDarkMode())
        m_state.setRowColour(QColor(Qt::transparent));
    // The setting only switches the info on here; when it is off, the state is left alone.
    if (m_services.settings.boolForKey(DefaultsKey::ToggleStatus))
        m_state.setClipInfoShown(true);
    m_state.notify();
}

void ClipManagerActions::toggleClipInfo()
{
    m_state.setClipInfoShown(!m_state.clipInfoShown());
    m_services.settings.setBool(DefaultsKey::ToggleStatus, m_state.clipInfoShown());
    m_services.settings.synchronize();
    m_state.notify();
}

void ClipManagerActions::recolourRows()
{
    const std::optional<ManagerClipSet>& set = m_state.selectedClipSet();
    if (m_services.settings.boolForKey(DefaultsKey::ClipSetColorize))
        m_state.setRowColour(set ? set->bgColor : QColor(Qt::white));
    else
        m_state.setRowColour(QColor(Qt::white));
    // Comes last because dark mode overrides both colours above.
    if (isDarkMode())
        m_state.setRowColour(QColor(Qt::transparent));
}

void ClipManagerActions::copyInfo(std::function<void()> copied)
{
    m_state.setBadgeTapped(true);
    m_state.notify();
    // The text is built at the tap, so choosing another clip during the delay does not change what
    // is copied.
    const QString text = ClipInfoText::copiedText(m_state.selectedClip());
    ClipManagerState* state = &m_state;
    const auto copy = m_services.copyTextAfterDelay;
    Dispatch::mainAfter(kTapDelay, state, [state, copy, text, copied = std::move(copied)] {
        if (copy) {
            copy(text);
            if (copied)
                copied();
        }
        // The badge shrinks again even when there was no engine to take the text.
        state->setBadgeTapped(false);
        state->notify();
    });
}

void ClipManagerActions::saveOnDisappear()
{
    // The text is saved while the model still holds the clip sets; clear() empties it.
    saveEditedText();
    m_state.container().clear();
    m_state.notify();
}

void ClipManagerActions::saveBeforeQuit()
{
    saveEditedText();
}
