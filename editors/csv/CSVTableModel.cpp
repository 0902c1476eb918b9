/*
 * Puts a CSV data model behind Qt's table interface. Cells are read through value(), which keeps
 * the row last fetched, while edits go from setData() to the data model. Its valueChanged signal
 * then drops a stale cached row and tells the views, and a replaced document resets the whole
 * table.
 */
#include "editors/csv/CSVTableModel.h"

#include "editors/csv/CSVDataModel.h"

#include <QFont>

CSVTableModel::CSVTableModel(CSVDataModel& model, QObject* parent)
    : QAbstractTableModel(parent), m_model(model), m_headers(model.headers())
{
    connect(&m_model, &CSVDataModel::documentReplaced, this, [this] {
        beginResetModel();
        // The headers are a copy that sets the column count, so they change only between the begin
        // and end of the reset.
        m_headers = m_model.headers();
        m_cachedRow = -1;
        endResetModel();
    });
    connect(&m_model, &CSVDataModel::valueChanged, this, [this](qsizetype row, qsizetype column) {
        // The cached row goes before dataChanged is sent, because a view may read the cell again
        // while handling that signal.
        if (row == m_cachedRow)
            m_cachedRow = -1;
        const QModelIndex changed = index(int(row), int(column));
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    });
}

int CSVTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows. A longer file is cut at INT_MAX, the
    // most Qt's int row numbers can count.
    return parent.isValid() ? 0 : int(std::min<qsizetype>(m_model.rowCount(), INT_MAX));
}

int CSVTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QString CSVTableModel::value(int row, int column) const
{
    if (row != m_cachedRow) {
        m_cachedValues = m_model.row(row).values;
        m_cachedRow = row;
    }
    // A column past the end of a short row gives an empty string.
    return m_cachedValues.value(column);
}

QVariant CSVTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return value(index.row(), index.column());
}

QVariant CSVTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_headers.at(section);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return QVariant();
    }
}

Qt::ItemFlags CSVTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_model.isEditable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CSVTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only a string is accepted, which is what Qt's standard text editor commits. dataChanged is
    // left to the valueChanged handler.
    if (!index.isValid() || role != Qt::EditRole || !m_model.isEditable() ||
        value.metaType().id() != QMetaType::QString)
        return false;
    // An editor closed without a change commits the same text: nothing is written.
    m_model.setValue(index.row(), index.column(), value.toString());
    return true;
}
