#pragma once

#include <QWidgetAction>

class QLabel;

// The heading row of the pop-up clip-set menus: the menu's name ("Copy To
// Clip Set", "Paste From Clip Set") in bold over the row. Choosing it opens
// the manual at the menu's section. The application's icon hangs over the
// menu's top edge, into the row; the name stands below it.
class ClipMenuHeaderItem : public QWidgetAction {
    Q_OBJECT
public:
    // How far the heading icon reaches into the menu from its top edge.
    static constexpr int kIconReach = 22;

    // title: the item's own title; headerTitle: what the row shows.
    ClipMenuHeaderItem(const QString& title, const QString& headerTitle, QObject* parent = nullptr);

    QString headerTitle() const { return m_headerTitle; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString m_headerTitle;
};
