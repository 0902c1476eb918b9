#pragma once

#include <QColor>

// A colour from a packed 0xRRGGBBAA value, each byte divided by 255.
QColor colorFromRGBA(quint32 rgba);
