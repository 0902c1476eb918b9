/*
 * Turns the text into one byte a character, has QrEncoder make the modules, and paints the dark
 * ones as black squares on a white greyscale image.
 */
#include "clipboard/transforms/QrCode.h"

#include "platform/qrcode/QrEncoder.h"

#include <cstring>

namespace {

// The standard quiet zone, in modules, and the pixels a module is drawn with:
// readers (phone cameras, zbar) need both.
constexpr int quietZone = 4;
constexpr int modulePixels = 8;

} // namespace

QImage qrCodeImage(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return {};
        bytes.append(char(c.unicode()));
    }
    const QrMatrix code = QrEncoder::encode(bytes);
    if (!code.isValid())
        return {};
    const int modules = code.width;
    // A code 21 modules wide gives (21 + 8) * 8 = 232 pixels a side.
    const int side = (modules + 2 * quietZone) * modulePixels;
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(255);
    for (int y = 0; y < side; ++y) {
        // Pixel rows 0 to 31 give -4 to -1 and stay white; row 32 is the first of module row 0.
        const int moduleY = y / modulePixels - quietZone;
        if (moduleY < 0 || moduleY >= modules)
            continue;
        uchar* line = image.scanLine(y);
        // The modules lie row after row, one char each.
        const char* row = code.modules.constData() + qsizetype(moduleY) * modules;
        for (int x = 0; x < modules; ++x) {
            if (row[x])
                std::memset(line + (x + quietZone) * modulePixels, 0, modulePixels);
        }
    }
    return image;
}
