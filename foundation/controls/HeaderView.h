#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

// A section header of the emoji grid; its only content is the title label
// that its layout connects.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    explicit HeaderView(QWidget* parent = nullptr);

    // The connected title label; none until the layout connects one.
    QPointer<QLabel> sectionTitle;
};
