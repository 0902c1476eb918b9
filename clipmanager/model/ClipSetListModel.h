#pragma once

#include <QAbstractListModel>
#include <QPointer>

class ClipManagerModel;

// The clip sets of a window's view model as an item model: one row per set,
// its name as the display text, its row colour, the number of clips it
// shows and its creation date (its identity in the window).
class ClipSetListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ColourRole = Qt::UserRole + 1, // QColor: bgColor
        CountRole,                     // int: shownClipCount()
        CreatedDateRole,               // QDateTime
        EditableRole,                  // bool: isEditable
    };

    explicit ClipSetListModel(ClipManagerModel* container, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every set's row can be dragged out of the window (as its folder).
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QPointer<ClipManagerModel> m_container;
};
