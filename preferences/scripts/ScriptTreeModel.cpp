/*
 * Presents a list of folders and their scripts, owned elsewhere, to a Qt view as a tree of two
 * levels and one column. An index carries no pointer, only its row and an internal id that places
 * its parent, so the lookups check these against the list as it is now and give null when they run
 * past its end. Whoever changes the list calls reload() afterwards, because an old index may
 * otherwise name a different record. Edits pass through the rename callback, which changes the
 * record itself.
 */
#include "preferences/scripts/ScriptTreeModel.h"

#include <QFont>

// Folder rows have the internal id 0; a script row has its folder's row
// plus one.

ScriptTreeModel::ScriptTreeModel(const QList<ScriptFolderPtr>& folders, QObject* parent)
    : QAbstractItemModel(parent), m_folders(folders)
{}

void ScriptTreeModel::reload()
{
    // The list is held by reference, so there is nothing to copy here. A reset invalidates the
    // view's indexes, its selection among them; find a row again with indexOf().
    beginResetModel();
    endResetModel();
}

ScriptFolderPtr ScriptTreeModel::folderAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() != 0 || index.row() >= m_folders.size())
        return nullptr;
    return m_folders.at(index.row());
}

ScriptItemPtr ScriptTreeModel::scriptAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return nullptr;
    // Id 3 at row 1 is the second script of the folder in row 2.
    const qsizetype folder = qsizetype(index.internalId() - 1);
    if (folder >= m_folders.size() || index.row() >= m_folders.at(folder)->children.size())
        return nullptr;
    return m_folders.at(folder)->children.at(index.row());
}

ScriptFolderPtr ScriptTreeModel::owningFolder(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalId() == 0)
        return folderAt(index);
    // The script's own row is not checked, so this can still name the folder when scriptAt() gives
    // null.
    const qsizetype folder = qsizetype(index.internalId() - 1);
    return folder < m_folders.size() ? m_folders.at(folder) : nullptr;
}

QModelIndex ScriptTreeModel::indexOf(const ScriptFolderPtr& folder) const
{
    const qsizetype row = m_folders.indexOf(folder);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, quintptr(0));
}

QModelIndex ScriptTreeModel::indexOf(const ScriptFolderPtr& folder,
                                     const ScriptItemPtr& script) const
{
    // The folder is dereferenced only once it is found in the list. For the folder in row 2, its
    // first script gets row 0 and id 3.
    const qsizetype folderRow = m_folders.indexOf(folder);
    if (folderRow < 0)
        return {};
    const qsizetype row = folder->children.indexOf(script);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, quintptr(folderRow + 1));
}

QModelIndex ScriptTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < m_folders.size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // A script row as parent gives no folder here, which keeps scripts from having children;
    // rowCount() relies on the same.
    const ScriptFolderPtr folder = folderAt(parent);
    if (!folder || row >= folder->children.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex ScriptTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Undoes the plus one of index(): id 3 leads back to folder row 2, whose own id is 0.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int ScriptTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(m_folders.size());
    const ScriptFolderPtr folder = folderAt(parent);
    return folder ? int(folder->children.size()) : 0;
}

int ScriptTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ScriptTreeModel::data(const QModelIndex& index, int role) const
{
    if (const ScriptFolderPtr folder = folderAt(index)) {
        // Capitals are for display only. The editor starts from the stored spelling, so an edit
        // does not write the capitals back.
        if (role == Qt::DisplayRole)
            return folder->name.toUpper();
        if (role == Qt::EditRole)
            return folder->name;
        if (role == Qt::FontRole) {
            QFont font;
            font.setPointSize(12);
            font.setBold(true);
            return font;
        }
        return {};
    }
    if (const ScriptItemPtr script = scriptAt(index)) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return script->name;
        if (role == Qt::FontRole) {
            QFont font;
            font.setPointSize(12);
            return font;
        }
    }
    return {};
}

bool ScriptTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const QString name = value.toString();
    // An empty edit is refused without a word.
    if (name.isEmpty() || !rename || !rename(index, name))
        return false;
    // Views read the name again through data(), so the callback must have changed the record
    // before this signal.
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags ScriptTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
