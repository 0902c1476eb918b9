#pragma once

#include <QImage>
#include <QString>

// A QR code of the text at the highest error-correction level (H), the text
// encoded as ISO Latin-1 bytes: one pixel per module, black on white, with a
// quiet zone of four modules. A null image when the text is not Latin-1 or
// too long for a QR code (or no QR code can be made here).
QImage qrCodeImage(const QString& text);
