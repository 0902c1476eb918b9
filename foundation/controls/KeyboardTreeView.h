#pragma once

#include "foundation/controls/KeyboardItemView.h"

#include <QTreeView>

// A tree as a screen reader should hear it (KeyboardItemView).
class KeyboardTreeView : public KeyboardItemView<QTreeView> {
    Q_OBJECT
public:
    explicit KeyboardTreeView(QWidget* parent = nullptr);
};
