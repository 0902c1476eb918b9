/*
 * Looks up the encoder function in the qrcode module and forwards the bytes to it, or returns a
 * matrix whose error holds the module's problem.
 */
#include "platform/qrcode/QrEncoder.h"

#include "platform/modules/BackendModule.h"

QrMatrix QrEncoder::encode(const QByteArray& data)
{
    using Encode = QrMatrix(const QByteArray&);
    const QString module = QStringLiteral("qrcode");
    if (Encode* encode = BackendModule::function<Encode>(module, "tessarine_qr_encode"))
        return encode(data);
    QrMatrix failed;
    failed.error =
        QStringLiteral("QR codes can't be made here: %1.").arg(BackendModule::problem(module));
    return failed;
}
