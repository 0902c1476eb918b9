#pragma once

#include "platform/cloud/CloudServerChangeToken.h"

#include <QString>
#include <QUuid>

#include <optional>

// What a zone's change token holds: which incarnation of the zone it belongs
// to (a zone deleted and made again is a new one) and the zone's change
// sequence number it was read at.
struct CloudChangeTokenCodec {
    struct Position {
        QUuid zoneIncarnation;
        qint64 sequence = 0;
    };

    static CloudServerChangeToken encode(const Position& position);
    // Nothing when the bytes are not a token this codec wrote.
    static std::optional<Position> decode(const CloudServerChangeToken& token);
};
