#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QPointer>

class ClipManagerModel;
struct ManagerClip;

// The loaded clips of one clip set of a window's view model as an item
// model: the set is named by its creation date (its identity in the
// window); after a reload the model finds it again by that date. Each row
// shows the clip's title on one line, or its thumbnail.
class ClipListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CreationDateRole = Qt::UserRole + 1, // QDateTime
        IdRole,                              // QString: the record's id
        CategoryRole,                        // QString
        PictureRole, // bool: the row shows a picture (a PDF copied as data its first page)
    };

    explicit ClipListModel(ClipManagerModel* container, QObject* parent = nullptr);

    // The set whose clips the rows are; an invalid date: none.
    void setClipSet(const QDateTime& createdDate);
    QDateTime clipSet() const { return m_createdDate; }
    // The clip of a row; null outside the rows.
    const ManagerClip* clipAt(int row) const;
    // The row of the first clip with that creation date; -1.
    int rowOfCreationDate(const QDateTime& date) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A row of a stored clip can be dragged (out of the window or onto a
    // set); the stand-in "Sample Clip" cannot.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int setIndex() const;

    QPointer<ClipManagerModel> m_container;
    QDateTime m_createdDate;
    // The set's place in the container while the rows follow it.
    int m_setIndex = -1;
};
