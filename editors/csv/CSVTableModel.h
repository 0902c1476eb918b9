#pragma once

#include <QAbstractTableModel>
#include <QStringList>

class CSVDataModel;

// Serves a CSV grid from its data model: one column per header, one row per
// data row. Cells are editable unless the file can only be read; the header
// is not. A committed cell goes to the data model, which saves the file.
class CSVTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CSVTableModel(CSVDataModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QString value(int row, int column) const;

    CSVDataModel& m_model;
    QStringList m_headers;
    // The row last read: a view asks for one row's cells in turn.
    mutable int m_cachedRow = -1;
    mutable QStringList m_cachedValues;
};
