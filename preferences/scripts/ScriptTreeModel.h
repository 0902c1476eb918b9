#pragma once

#include "preferences/scripts/ScriptRecords.h"

#include <QAbstractItemModel>

#include <functional>

// The outline of the script folders: folders at the top (shown in capitals,
// in bold), their scripts below them. Rows may be renamed in place; the
// rename asks `mayRename` (which checks the name and tells the user why not)
// and applies nothing when it answers no.
class ScriptTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit ScriptTreeModel(const QList<ScriptFolderPtr>& folders, QObject* parent = nullptr);

    // Rebuilds the rows from the folders.
    void reload();

    ScriptFolderPtr folderAt(const QModelIndex& index) const; // a folder row
    ScriptItemPtr scriptAt(const QModelIndex& index) const;   // a script row
    // The folder of a row: itself, or the folder a script row is in.
    ScriptFolderPtr owningFolder(const QModelIndex& index) const;
    QModelIndex indexOf(const ScriptFolderPtr& folder) const;
    QModelIndex indexOf(const ScriptFolderPtr& folder, const ScriptItemPtr& script) const;

    // Answers whether a row may take the name; it applies the rename itself.
    std::function<bool(const QModelIndex&, const QString&)> rename;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const QList<ScriptFolderPtr>& m_folders;
};
