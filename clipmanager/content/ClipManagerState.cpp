/*
 * Keeps what one clip manager window has selected and what it dictates into, and hands out
 * references that survive a reload of the view model. Selected sets are matched to the model's
 * rows by creation date, so a lookup still works after the model has read its sets again.
 */
#include "clipmanager/content/ClipManagerState.h"

#include "clipmanager/model/ClipManagerModel.h"

// A clip without a set name gets an empty name, so two such clips still compare equal on that
// field.
std::optional<ClipRef> ClipRef::of(const std::optional<ManagerClip>& clip)
{
    if (!clip)
        return std::nullopt;
    return ClipRef{clip->storeId, clip->clipSetName.value_or(QString()), clip->creationDate};
}

const QStringList& ClipManagerState::variablesFormat()
{
    static const QStringList entries{QStringLiteral("Variables"),
                                     QStringLiteral("Date (US)"),
                                     QStringLiteral("Date (World)"),
                                     QStringLiteral("Time (12 hour)"),
                                     QStringLiteral("Time (24 hour)"),
                                     QStringLiteral("Date&Time (US)"),
                                     QStringLiteral("Date&Time (World)"),
                                     QStringLiteral("Year Short"),
                                     QStringLiteral("Year Long"),
                                     QStringLiteral("Month Short"),
                                     QStringLiteral("Month"),
                                     QStringLiteral("day")};
    return entries;
}

ClipManagerState::ClipManagerState(ClipManagerModel* container, QObject* parent)
    : QObject(parent), m_container(container)
{
    // As a child object the model is deleted together with the state, which is why the destructor
    // has nothing to delete.
    m_container->setParent(this);
}

ClipManagerState::~ClipManagerState() = default;

void ClipManagerState::startDictation(const std::optional<ClipRef>& clip,
                                      const AttributedText& textBefore)
{
    // isDictating() looks only at this reference, so starting with no clip leaves the state not
    // dictating.
    m_dictationClip = clip;
    m_textBeforeDictation = textBefore;
}

int ClipManagerState::selectedSetIndex() const
{
    if (!m_selectedClipSet)
        return -1;
    return m_container->indexOfCreatedDate(m_selectedClipSet->createdDate);
}

std::optional<ManagerClipSet> ClipManagerState::currentSelectedClipSet() const
{
    const int index = selectedSetIndex();
    // With index -1 the model must not be asked for a row; the copy made at selection is returned,
    // or nothing when no set is selected.
    if (index < 0)
        return m_selectedClipSet;
    return m_container->at(index);
}

bool ClipManagerState::isSelectedClipSet(const ManagerClipSet& clipSet) const
{
    return m_selectedClipSet && clipSet.createdDate == m_selectedClipSet->createdDate;
}
