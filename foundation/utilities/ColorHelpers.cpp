/*
 * Unpacks a 32-bit colour by shifting: red from the top byte, alpha from the lowest.
 */
#include "foundation/utilities/ColorHelpers.h"

QColor colorFromRGBA(quint32 rgba)
{
    return QColor::fromRgbF(float((rgba >> 24) & 0xFF) / 255.0f,
                            float((rgba >> 16) & 0xFF) / 255.0f, float((rgba >> 8) & 0xFF) / 255.0f,
                            float(rgba & 0xFF) / 255.0f);
}
