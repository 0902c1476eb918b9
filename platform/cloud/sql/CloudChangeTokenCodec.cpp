/*
 * Packs a position into 28 bytes, 4 of magic, 16 of UUID and 8 of big-endian sequence, and reads
 * it back. encode() checks nothing, while decode() gives nothing for another length or magic, a
 * null UUID or a negative sequence.
 */
#include "platform/cloud/sql/CloudChangeTokenCodec.h"

#include <QtEndian>

namespace {

const QByteArray magic("TZC1");
constexpr qsizetype tokenSize = 4 + 16 + 8;

} // namespace

CloudServerChangeToken CloudChangeTokenCodec::encode(const Position& position)
{
    QByteArray bytes = magic + position.zoneIncarnation.toRfc4122();
    char sequence[8];
    qToBigEndian<qint64>(position.sequence, sequence);
    bytes.append(sequence, 8);
    return CloudServerChangeToken(bytes);
}

std::optional<CloudChangeTokenCodec::Position>
CloudChangeTokenCodec::decode(const CloudServerChangeToken& token)
{
    const QByteArray bytes = token.bytes();
    if (bytes.size() != tokenSize || !bytes.startsWith(magic))
        return std::nullopt;
    Position position;
    position.zoneIncarnation = QUuid::fromRfc4122(QByteArrayView(bytes).sliced(4, 16));
    // Starts at 4 + 16 = 20; the size check above guarantees the 8 bytes.
    position.sequence = qFromBigEndian<qint64>(bytes.constData() + 20);
    if (position.zoneIncarnation.isNull() || position.sequence < 0)
        return std::nullopt;
    return position;
}
