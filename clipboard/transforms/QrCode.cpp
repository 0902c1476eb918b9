#include "clipboard/transforms/QrCode.h"

#include "platform/qrcode/QrEncoder.h"

namespace {

constexpr int quietZone = 4;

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
    const int side = modules + 2 * quietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        uchar* line = image.scanLine(y + quietZone);
        const char* row = code.modules.constData() + qsizetype(y) * modules;
        for (int x = 0; x < modules; ++x)
            if (row[x])
                line[x + quietZone] = 0;
    }
    return image;
}
