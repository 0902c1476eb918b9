#pragma once

#include <QSplitterHandle>

class SplitView;

// One divider of a SplitView: its rectangle filled with the view's
// separator colour.
class SplitViewHandle : public QSplitterHandle {
    Q_OBJECT
public:
    SplitViewHandle(Qt::Orientation orientation, SplitView* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
