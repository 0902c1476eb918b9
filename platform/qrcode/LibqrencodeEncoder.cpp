/*
 * Makes a QR code with libqrencode and copies its modules into a QrMatrix, which also carries the
 * error text on failure; the exported C function forwards to the same encoder.
 */
#include "platform/qrcode/LibqrencodeEncoder.h"

#include <qrencode.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QrMatrix encodeWithLibqrencode(const QByteArray& data)
{
    QrMatrix matrix;
    if (data.isEmpty()) {
        matrix.error = QStringLiteral("A QR code needs some data.");
        return matrix;
    }
    // libqrencode gives its reason for a null result in errno, so a value left by an earlier call
    // must not be mistaken for it.
    errno = 0;
    std::unique_ptr<QRcode, QrCodeFree> code(QRcode_encodeData(
        int(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0,
        QR_ECLEVEL_H));
    if (!code) {
        matrix.error = errno == ERANGE ? QStringLiteral("The data is too long for a QR code.")
                                       : QStringLiteral("No QR code was made: %1.")
                                             .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return matrix;
    }
    matrix.width = code->width;
    // The symbol is square: a width of 21 gives 441 modules, stored row after row.
    const qsizetype count = qsizetype(code->width) * code->width;
    matrix.modules.resize(count);
    // Bit 0 of each of libqrencode's bytes is the module's colour.
    for (qsizetype i = 0; i < count; ++i)
        matrix.modules[i] = char(code->data[i] & 1);
    return matrix;
}

// The qrcode module's entry point (see BackendModule).
extern "C" __attribute__((visibility("default"))) QrMatrix
tessarine_qr_encode(const QByteArray& data)
{
    return encodeWithLibqrencode(data);
}
