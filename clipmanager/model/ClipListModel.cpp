/*
 * Shows one set of the container's clips as a flat item model without holding clips itself: rows
 * are read from the container on demand. The container's paired signals are passed on as model
 * resets, insertions and removals when they concern the followed set. The creation date is the
 * lasting key and the index a cached position, looked up again after each container reset.
 */
#include "clipmanager/model/ClipListModel.h"

#include "clipmanager/model/ClipManagerModel.h"
#include "foundation/utilities/TextHelpers.h"

#include <QPixmap>

namespace {

// A row shows the start of a long title only.
constexpr int kRowTitleLength = 300;

} // namespace

ClipListModel::ClipListModel(ClipManagerModel* container, QObject* parent)
    : QAbstractListModel(parent), m_container(container)
{
    connect(container, &ClipManagerModel::aboutToReset, this, [this] { beginResetModel(); });
    connect(container, &ClipManagerModel::reset, this, [this] {
        // The set may stand elsewhere after the reload, or be gone. The index is renewed before
        // the reset ends, because views ask for rows as soon as it does.
        m_setIndex = m_container ? m_container->indexOfCreatedDate(m_createdDate) : -1;
        endResetModel();
    });
    connect(container, &ClipManagerModel::clipsAboutToBeInserted, this,
            [this](int set, int first, int last) {
                if (set == m_setIndex)
                    beginInsertRows(QModelIndex(), first, last);
            });
    connect(container, &ClipManagerModel::clipsInserted, this, [this](int set, int, int) {
        if (set == m_setIndex)
            endInsertRows();
    });
    connect(container, &ClipManagerModel::clipsAboutToBeRemoved, this,
            [this](int set, int first, int last) {
                if (set == m_setIndex)
                    beginRemoveRows(QModelIndex(), first, last);
            });
    connect(container, &ClipManagerModel::clipsRemoved, this, [this](int set, int, int) {
        if (set == m_setIndex)
            endRemoveRows();
    });
    connect(container, &ClipManagerModel::clipsChanged, this, [this](int set, int first, int last) {
        // An empty range has no valid indexes to report, so it is dropped.
        if (set == m_setIndex && last >= first)
            Q_EMIT dataChanged(index(first), index(last));
    });
}

void ClipListModel::setClipSet(const QDateTime& createdDate)
{
    const int found =
        m_container && createdDate.isValid() ? m_container->indexOfCreatedDate(createdDate) : -1;
    // Both are compared, since two unknown dates both give -1. The new date must still be kept, so
    // that a later container reset can find its set.
    if (found == m_setIndex && createdDate == m_createdDate)
        return;
    beginResetModel();
    m_createdDate = createdDate;
    m_setIndex = found;
    endResetModel();
}

int ClipListModel::setIndex() const
{
    // The cached index can outlast the container or a shortened list, so it is checked at each use
    // and the readers below go through here.
    if (!m_container || m_setIndex < 0 || m_setIndex >= m_container->count())
        return -1;
    return m_setIndex;
}

const ManagerClip* ClipListModel::clipAt(int row) const
{
    const int set = setIndex();
    if (set < 0 || row < 0 || row >= m_container->at(set).clipList.size())
        return nullptr;
    // Points into the container's own list, so it holds only until that list next changes.
    return &m_container->at(set).clipList.at(row);
}

int ClipListModel::rowOfCreationDate(const QDateTime& date) const
{
    const int set = setIndex();
    if (set < 0)
        return -1;
    const QList<ManagerClip>& clips = m_container->at(set).clipList;
    for (int i = 0; i < clips.size(); ++i)
        if (clips[i].creationDate == date)
            return i;
    return -1;
}

Qt::ItemFlags ClipListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    const ManagerClip* clip = index.isValid() ? clipAt(index.row()) : nullptr;
    // A store id of 0 marks a row with no stored clip behind it.
    if (clip && clip->storeId != 0)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

int ClipListModel::rowCount(const QModelIndex& parent) const
{
    const int set = setIndex();
    // Rows have no children, so a valid parent has none to count.
    if (parent.isValid() || set < 0)
        return 0;
    return int(m_container->at(set).clipList.size());
}

QVariant ClipListModel::data(const QModelIndex& index, int role) const
{
    const ManagerClip* clip = index.isValid() ? clipAt(index.row()) : nullptr;
    if (!clip)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString title = clip->clipTitle.value_or(QString());
        // Cut before the line breaks are dealt with, so a title of 5000 characters costs no more
        // than its first 300.
        return singleLine(title.left(kRowTitleLength));
    }
    case Qt::DecorationRole:
        if (!clip->thumbImage.isNull())
            return QPixmap::fromImage(clip->thumbImage);
        return {};
    case CreationDateRole:
        return clip->creationDate;
    case IdRole:
        return clip->id;
    case CategoryRole:
        return clip->category.value_or(QString());
    case PictureRole:
        return clip->category == QLatin1String("Image") || clip->showsPicture();
    default:
        return {};
    }
}
