#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The toolbar's pane icons: the shape of each pane's icon from the
// application's resources, painted in one colour. A name with "_on" is the
// selected look; an unknown name gives an empty icon.
QIcon paneIcon(const QString& name);

// The toolbar's colours: the selected pane's label and icon, the others',
// and those of a pane that isn't there.
QColor selectedPaneColor();
QColor otherPaneColor();
QColor missingPaneColor();
