#pragma once

#include <QImage>
#include <QString>

// A QR code of the text at the highest error-correction level (H), the text
// encoded as ISO Latin-1 bytes: black on white, eight pixels a module, with
// the standard quiet zone of four modules around it. A null image when the
// text is not Latin-1 or too long for a QR code (or no QR code can be made
// here).
QImage qrCodeImage(const QString& text);
