#pragma once

#include <QWidget>

class ClipSetCommands;
class PlainClipSetList;
class QLineEdit;
class QToolButton;

// The clip-set pane, the window's sidebar: "Search in clipSets" over the
// list of clip sets, and the bar under it ("+", "Clip Set", "−").
class ClipSetPane : public QWidget {
    Q_OBJECT
public:
    ClipSetPane(PlainClipSetList* list, ClipSetCommands& commands, QWidget* parent = nullptr);

    PlainClipSetList* list() const { return m_list; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* newButton() const { return m_new; }
    QToolButton* deleteButton() const { return m_delete; }

private:
    PlainClipSetList* m_list;
    QLineEdit* m_search;
    QToolButton* m_new;
    QToolButton* m_delete;
};
