#pragma once

class QWidget;

// Moves a window (with its frame) to the middle of the free area of its
// screen, or of the primary screen when it has none yet.
void centerOnScreen(QWidget* window);
