#pragma once

#include <QByteArray>
#include <QString>

// The modules of a QR code: width rows of width modules each, from the top
// left, 1 for a dark module and 0 for a light one (no quiet zone).
struct QrMatrix {
    int width = 0;
    QByteArray modules;
    // Empty when the code was made.
    QString error;

    bool isValid() const { return error.isEmpty(); }
};

// Making QR codes with libqrencode, in the qrcode module, which is loaded
// when the first code is made. Any thread.
namespace QrEncoder {

// The QR code of the bytes (byte mode) at the highest error-correction level
// (H), in the smallest version that holds them; its error says why when there
// is none (no data, too much data, no qrcode module).
QrMatrix encode(const QByteArray& data);

} // namespace QrEncoder
