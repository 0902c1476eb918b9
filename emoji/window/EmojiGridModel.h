#pragma once

#include "emoji/model/Emoji.h"

#include <QAbstractItemModel>

// The emoji grid's content in two levels: the sections as top-level rows
// (their title as display text) and the emoji of each as its children (the
// emoji as display text, its name as tool tip).
class EmojiGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Section {
        QString title;
        QList<Emoji> emoji;
    };

    explicit EmojiGridModel(QObject* parent = nullptr);

    // Replaces the whole content (a model reset).
    void setSections(QList<Section> sections);
    const QList<Section>& sections() const { return m_sections; }
    // The emoji at a child index; none for a section or an invalid index.
    const Emoji* emojiAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // A child's internal id is its section's row plus one; a section's is 0.
    QList<Section> m_sections;
};
