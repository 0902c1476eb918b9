#pragma once

#include "platform/qrcode/QrEncoder.h"

// QrEncoder::encode() with libqrencode, in the qrcode module.
QrMatrix encodeWithLibqrencode(const QByteArray& data);
