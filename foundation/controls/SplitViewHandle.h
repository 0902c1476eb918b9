#pragma once

#include <QSplitterHandle>

class CPYSplitView;

// One divider of a CPYSplitView: its rectangle filled with the view's
// separator colour.
class CPYSplitViewHandle : public QSplitterHandle {
    Q_OBJECT
public:
    CPYSplitViewHandle(Qt::Orientation orientation, CPYSplitView* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
