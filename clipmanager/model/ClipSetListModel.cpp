/*
 * Presents the clip sets of the window's view model as rows without keeping a copy: rowCount() and
 * data() read the container's list at the moment of the call. The container's signals become
 * item-model notices, a reset for a rebuilt list and a data change for a single set. The reset has
 * to begin before the list changes and end after it.
 */
#include "clipmanager/model/ClipSetListModel.h"

#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/accessibility/SpokenClipSet.h"
#include "foundation/utilities/TextHelpers.h"

ClipSetListModel::ClipSetListModel(ClipManagerModel* container, QObject* parent)
    : QAbstractListModel(parent), m_container(container)
{
    connect(container, &ClipManagerModel::aboutToReset, this, [this] { beginResetModel(); });
    connect(container, &ClipManagerModel::reset, this, [this] { endResetModel(); });
    auto changed = [this](int setIndex) {
        // No roles are named in the notice, so views take every role of the row as changed.
        const QModelIndex row = index(setIndex);
        Q_EMIT dataChanged(row, row);
    };
    connect(container, &ClipManagerModel::clipSetChanged, this, changed);
}

Qt::ItemFlags ClipSetListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (index.isValid() && index.row() < rowCount())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

int ClipSetListModel::rowCount(const QModelIndex& parent) const
{
    // The pointer turns null when the container is destroyed, which leaves the model empty. A
    // valid parent has no rows because the list is flat.
    if (parent.isValid() || !m_container)
        return 0;
    return m_container->count();
}

QVariant ClipSetListModel::data(const QModelIndex& index, int role) const
{
    if (!m_container || !index.isValid() || index.row() >= m_container->count())
        return {};
    const ManagerClipSet& set = m_container->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A name with line breaks shows on one line.
        return singleLine(set.clipSetName);
    case Qt::ToolTipRole:
        return set.clipSetName;
    case Qt::AccessibleTextRole:
        // A screen reader hears the count the row shows beside the name.
        return spokenClipSet(set.clipSetName, set.shownClipCount());
    case ColourRole:
        return set.bgColor;
    case CountRole:
        return set.shownClipCount();
    case CreatedDateRole:
        return set.createdDate;
    case EditableRole:
        return set.isEditable;
    default:
        return {};
    }
}
