#pragma once

#include <QColor>
#include <QRgb>

#include <array>

// The colours of the clip sets, given in turn in list order (History takes
// none): the rows of a set in the tray menu and in the clip manager.
namespace ClipSetPalette {

inline constexpr std::array<QRgb, 9> kColours{0xFFADAD, 0xFFD6A5, 0xFDFFB6, 0xCAFFBF, 0x9BF6FF,
                                              0xA0C4FF, 0xBDB2FF, 0xFFC6FF, 0xFFFFFC};

// The colour at a position of the turn (0 is the first; it starts again
// after the ninth).
inline QColor colour(int position)
{
    const int size = int(kColours.size());
    return QColor::fromRgb(kColours[size_t(((position % size) + size) % size)]);
}

} // namespace ClipSetPalette
