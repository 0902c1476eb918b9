#include "clipboard/transforms/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace {

constexpr int quietZone = 4;

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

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
    std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeData(
        int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0,
        QR_ECLEVEL_H));
    if (!code)
        return {};
    const int modules = code->width;
    const int side = modules + 2 * quietZone;
    QImage image(side, side, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        uchar* line = image.scanLine(y + quietZone);
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                line[x + quietZone] = 0;
    }
    return image;
}
