/*
 * Carries out the detail form's edits on the selected clip: saving its trigger settings and text,
 * moving it within its set, and looking up a date variable's token. A trigger save or a move
 * changes a copy of the clip set, puts that copy into the window's model and then writes to the
 * store by the clip's stored id. Lists run from the highest order date down, so moving a clip up
 * means giving it a later date. Refused input leaves model and store as they were.
 */
#include "clipmanager/detail/ClipDetailActions.h"

#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/detail/ClipTextSaving.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/DateVariables.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipTriggers.h"
#include "store/controller/ClipWriter.h"

#include <QDebug>
#include <QTextBoundaryFinder>

namespace {

constexpr qint64 kSecondMs = 1000;

bool sameFormat(const ManagerClip& clip, ClipManagerState::TriggerFormat format)
{
    return clip.triggerFormat == (format == ClipManagerState::TriggerFormat::formatted);
}

// The order date a clip moved next to `target` gets: one second beyond it,
// or half-way to the neighbour on that side when that is nearer; none when
// there is no room between them (or the target has no date).
std::optional<QDateTime> dateNextTo(const ManagerClip& target, const ManagerClip* neighbour,
                                    bool upwards)
{
    if (!target.dragSortOrder.isValid())
        return std::nullopt;
    const qint64 targetMs = target.dragSortOrder.toMSecsSinceEpoch();
    // Index 0 holds the latest date, so a clip placed above its target needs a later date and one
    // placed below it an earlier one.
    const qint64 step = upwards ? kSecondMs : -kSecondMs;
    qint64 wanted = targetMs + step;
    if (neighbour && neighbour->dragSortOrder.isValid()) {
        const qint64 neighbourMs = neighbour->dragSortOrder.toMSecsSinceEpoch();
        // Distance to the neighbour, positive as long as the list is in order. With the target at
        // 10000 ms and the neighbour above at 10400, the gap is 400 and the clip gets 10200; with
        // the neighbour at 13000 the gap exceeds a second and the clip gets 11000.
        const qint64 gap = upwards ? neighbourMs - targetMs : targetMs - neighbourMs;
        if (gap <= kSecondMs) {
            // Below 2 ms there is no whole millisecond between the two; equal or out-of-order
            // dates, with a gap of zero or less, end here too.
            if (gap < 2)
                return std::nullopt;
            wanted = targetMs + (upwards ? gap / 2 : -gap / 2);
        }
    }
    return QDateTime::fromMSecsSinceEpoch(wanted, Qt::UTC);
}

} // namespace

ClipDetailActions::ClipDetailActions(ClipManagerState& state, const ClipManagerServices& services)
    : m_state(state), m_services(services)
{}

std::optional<QString> ClipDetailActions::variableToken(const QString& title)
{
    for (const DateVariable& variable : kDateVariables) {
        if (variable.name == title)
            return QString(variable.pattern);
    }
    return std::nullopt;
}

std::optional<int> ClipDetailActions::parsePosition(const QString& text, int count)
{
    // Nine digits at most keep the value below the limit of int, so toInt() can't overflow.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    if (value < 0 || value >= count)
        return std::nullopt;
    return value;
}

std::optional<int> ClipDetailActions::positionOf(const ManagerClip& clip, const ManagerClipSet& set)
{
    for (qsizetype i = 0; i < set.clipList.size(); ++i) {
        const ManagerClip& listed = set.clipList.at(i);
        const bool same = clip.storeId != 0 ? listed.storeId == clip.storeId
                                            : listed.creationDate == clip.creationDate;
        if (same)
            return int(i);
    }
    return std::nullopt;
}

QString ClipDetailActions::limitedTo(const QString& text, int maximum)
{
    // size() counts UTF-16 units, of which a character has at least one, so a text this short
    // needs no scan.
    if (text.size() <= maximum)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int characters = 0;
    while (finder.toNextBoundary() >= 0) {
        // The boundary after the last allowed character is the cut, so an accent or a joined emoji
        // is not split off its base.
        if (++characters == maximum)
            return text.left(finder.position());
    }
    return text;
}

bool ClipDetailActions::saveClipText()
{
    return ::saveClipText(m_state, m_services.clips, m_services.store);
}

ClipDetailActions::SaveResult ClipDetailActions::saveClip()
{
    if (m_state.selectedClipSet() && m_state.selectedClipSet()->clipSetName == ClipSetName::History)
        return SaveResult::history;
    const std::optional<ManagerClip> clip = m_state.selectedClip();
    const QString trigger = m_state.trigger();
    const QString title = m_state.triggerTitle();
    const bool status = m_state.triggerOn();
    const bool space = m_state.triggerAddsSpace();
    const bool formatted = m_state.triggerFormat() == ClipManagerState::TriggerFormat::formatted;

    // A clip that holds no value for its trigger or title doesn't count as unchanged, even when
    // the fields are empty.
    if (clip && clip->trigger && *clip->trigger == trigger && clip->triggerTitle &&
        *clip->triggerTitle == title && clip->triggerStatus == status &&
        clip->triggerSpace == space && sameFormat(*clip, m_state.triggerFormat()))
        return SaveResult::unchanged;

    if (!clip || clip->storeId == 0 || !m_services.clips.clip(clip->storeId)) {
        qWarning().noquote() << QStringLiteral(
            "The clip being edited is no longer stored; its trigger settings are not saved");
        return SaveResult::notFound;
    }

    // The clip's own trigger may change its letter case: the check leaves
    // the clip itself out.
    if (!trigger.isEmpty() && (!clip->trigger || *clip->trigger != trigger) &&
        !m_services.triggers.isTriggerAvailable(trigger, clip->storeId)) {
        // Nothing has been written at this point. The state still holds the refused trigger until
        // showDuplicateTriggerAlert() puts the stored one back.
        if (queueDuplicateAlert)
            queueDuplicateAlert();
        else
            showDuplicateTriggerAlert();
        return SaveResult::duplicate;
    }

    const int setIndex = m_state.selectedSetIndex();
    if (setIndex >= 0) {
        ClipManagerModel& container = m_state.container();
        ManagerClipSet set = container.at(setIndex);
        for (ManagerClip& entry : set.clipList) {
            if (entry.storeId != clip->storeId)
                continue;
            entry.trigger = trigger;
            entry.triggerTitle = title;
            entry.triggerStatus = status;
            entry.triggerSpace = space;
            entry.triggerFormat = formatted;
            container.replaceClipSet(setIndex, set);
            break;
        }
    }
    m_services.store.updateClipTrigger(clip->storeId, title, trigger, status, formatted, space);
    // A changed text goes with it; its write reloads every window.
    if (!saveClipText())
        Q_EMIT m_services.guiUpdates.clipManagerReload();
    return SaveResult::saved;
}

void ClipDetailActions::showDuplicateTriggerAlert()
{
    showAlert(m_services.alert, QStringLiteral("Tessarine"),
              QStringLiteral("Duplicate already used trigger. Please use a new trigger."));
    // The selection is read again, since a queued alert runs after saveClip() has returned. The
    // other edited fields keep their values.
    m_state.setTrigger(m_state.selectedClip() ? m_state.selectedClip()->trigger.value_or(QString())
                                              : QString());
    m_state.notify();
}

bool ClipDetailActions::moveClipToPosition(const QString& newValue)
{
    const int setIndex = m_state.selectedSetIndex();
    if (!m_state.selectedClipSet() || !m_state.selectedClip() || setIndex < 0)
        return false;
    ClipManagerModel& container = m_state.container();
    ManagerClipSet set = container.at(setIndex);
    const int count = int(set.clipList.size());
    // The move starts where the selected clip now stands in the list (a
    // reload may have put it elsewhere since it was chosen).
    const std::optional<int> from = positionOf(*m_state.selectedClip(), set);
    if (!from) {
        qWarning().noquote() << QStringLiteral(
            "The selected clip is not in the clip set's list; no clip was moved");
        return false;
    }
    const std::optional<int> to = parsePosition(newValue, count);
    if (!to || *to == *from) {
        if (!to)
            qWarning().noquote() << QStringLiteral("\"%1\" is not a position of the clip set's "
                                                   "list; the clip stays where it is")
                                        .arg(newValue.left(40));
        // The form has already put the chosen position into the state, so the clip's real one is
        // set again for the menu.
        m_state.setClipId(QString::number(*from));
        m_state.setPreviousId(m_state.clipId());
        m_state.notify();
        return false;
    }
    const bool upwards = *to < *from;
    // Target and neighbour are looked up before the list changes. The target is a copy, and the
    // neighbour pointer must not be used after takeAt(), which may move the elements.
    const ManagerClip target = set.clipList.at(*to);
    // The neighbour lies beyond the target: a clip going from 4 to 1 lands between 0 and 1, one
    // going from 1 to 3 between 3 and 4.
    const int neighbourIndex = upwards ? *to - 1 : *to + 1;
    const ManagerClip* neighbour =
        neighbourIndex >= 0 && neighbourIndex < count ? &set.clipList.at(neighbourIndex) : nullptr;
    const std::optional<QDateTime> date =
        target.dragSortOrder.isValid() ? dateNextTo(target, neighbour, upwards) : std::nullopt;

    ManagerClip moved = set.clipList.takeAt(*from);
    // The index fits both directions. Going from 1 to 3, the target slides to 2 when the clip is
    // taken out, and the clip lands at 3, right below it.
    set.clipList.insert(*to, moved);

    // Which clips get a new order date: the moved one next to its target,
    // or, when its neighbours leave no room, every loaded clip of the set
    // one second apart in the new order, counted up from the lowest date.
    QList<qsizetype> changed;
    if (date) {
        set.clipList[*to].dragSortOrder = *date;
        changed.append(*to);
    } else if (target.dragSortOrder.isValid()) {
        QDateTime lowest;
        for (const ManagerClip& clip : std::as_const(set.clipList)) {
            if (clip.dragSortOrder.isValid() && (!lowest.isValid() || clip.dragSortOrder < lowest))
                lowest = clip.dragSortOrder;
        }
        // Counts from the bottom up: with four clips, index 3 gets the lowest date, index 2 one
        // second more and index 0 three seconds more. The target has a valid date, so lowest is
        // valid here.
        for (qsizetype i = count - 1; i >= 0; --i) {
            const QDateTime renumbered = lowest.addMSecs((count - 1 - i) * kSecondMs);
            if (set.clipList[i].dragSortOrder != renumbered) {
                set.clipList[i].dragSortOrder = renumbered;
                changed.append(i);
            }
        }
    }
    // An id is the position in the list as text; the position menu is filled from these ids, so
    // they must follow the new order.
    for (qsizetype i = 0; i < set.clipList.size(); ++i)
        set.clipList[i].id = QString::number(i);
    container.replaceClipSet(setIndex, set);

    for (const qsizetype i : std::as_const(changed)) {
        const ManagerClip& clip = set.clipList.at(i);
        if (clip.storeId != 0)
            m_services.store.updateDragSortOrder(clip.storeId, clip.dragSortOrder);
    }

    const ManagerClipSet& now = container.at(setIndex);
    m_state.setSelectedClipSet(now);
    m_state.setSelectedClip(now.clipList.at(*to));
    m_state.setSelectedRow(m_state.selectedClip()->creationDate);
    m_state.setClipId(QString::number(*to));
    m_state.setPreviousId(m_state.clipId());
    m_state.notify();
    return true;
}

std::optional<QString> ClipDetailActions::sendVariable(const QString& title)
{
    m_state.setChosenVariable(title);
    if (m_state.selectedClip() && m_state.selectedClip()->category == ClipKind::Image)
        return std::nullopt;
    return variableToken(title);
}
