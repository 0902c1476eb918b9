/*
 * Presents a list of sections and their emoji as a tree of two levels. The level lives in the
 * internal id of an index: index() writes it and the other methods read it back, so no node
 * objects are needed. Content changes only through setSections(), so a pointer from emojiAt() must
 * not be kept across that call.
 */
#include "emoji/window/EmojiGridModel.h"

EmojiGridModel::EmojiGridModel(QObject* parent) : QAbstractItemModel(parent) {}

void EmojiGridModel::setSections(QList<Section> sections)
{
    beginResetModel();
    m_sections = std::move(sections);
    endResetModel();
}

const Emoji* EmojiGridModel::emojiAt(const QModelIndex& index) const
{
    // The id is meaningful only for indexes of this model, so those of another are turned away
    // before it is read.
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return nullptr;
    const qsizetype section = qsizetype(index.internalId()) - 1;
    if (section >= m_sections.size() || index.row() >= m_sections.at(section).emoji.size())
        return nullptr;
    return &m_sections.at(section).emoji.at(index.row());
}

QModelIndex EmojiGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_sections.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // A non-zero id marks the parent as an emoji, and emoji have no children.
    if (parent.internalId() != 0 || parent.row() >= m_sections.size() ||
        row >= m_sections.at(parent.row()).emoji.size())
        return {};
    // The emoji of section 2 carry id 3; without the plus one, those of section 0 would look like
    // sections.
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex EmojiGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int EmojiGridModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_sections.size());
    if (parent.internalId() != 0 || parent.row() >= m_sections.size())
        return 0;
    return int(m_sections.at(parent.row()).emoji.size());
}

int EmojiGridModel::columnCount(const QModelIndex& parent) const
{
    return 1;
}

QVariant EmojiGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == 0) {
        if (role == Qt::DisplayRole && index.row() < m_sections.size())
            return m_sections.at(index.row()).title;
        return {};
    }
    const Emoji* emoji = emojiAt(index);
    if (!emoji)
        return {};
    if (role == Qt::DisplayRole)
        return emoji->string;
    if (role == Qt::ToolTipRole)
        return emoji->metadata;
    return {};
}
