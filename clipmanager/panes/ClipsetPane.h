#pragma once

#include <QWidget>

class ClipsetCommands;
class PlainClipsetList;
class QLineEdit;
class QToolButton;

// The clip-set pane, the window's sidebar: "Search in clipsets" over the
// list of clip sets, and the bar under it ("+", "Clip Set", "−").
class ClipsetPane : public QWidget {
    Q_OBJECT
public:
    ClipsetPane(PlainClipsetList* list, ClipsetCommands& commands, QWidget* parent = nullptr);

    PlainClipsetList* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* newButton() const { return m_new; }
    QToolButton* deleteButton() const { return m_delete; }

private:
    PlainClipsetList* m_list;
    QLineEdit* m_search;
    QToolButton* m_new;
    QToolButton* m_delete;
};
