#pragma once

class QWidget;

// Whether a compositing manager runs on the default screen: the owner of the
// _NET_WM_CM_S<screen> selection. False off X11 or without a display.
bool isCompositingActive();

// A frameless window that paints rounded or otherwise partly transparent
// edges shows black there when nothing composites. Without a compositor the
// window is cut to what it paints (an X shape made from its picture's alpha),
// again whenever it is shown or resized; with one it is left as it is.
void clipToPaintedShapeWithoutCompositor(QWidget* window);
