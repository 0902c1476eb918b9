#pragma once

#include <QStringList>

class QWidget;

// The controls under `root` that a screen reader could not name, as it
// reads them through the toolkit's accessible interfaces: fields, sliders,
// spin boxes, tables, trees, lists and buttons (push, check, radio, menu
// buttons) without a name, pop-ups neither named
// nor labelled (a pop-up's name is its current text), and anything of a
// role the accessibility bus only knows as "unknown". Only what shows is
// read. One "role under parent-role 'parent name'" line each; empty when
// every one has its name.
QStringList namelessControls(QWidget* root);
