#pragma once

#include "platform/cloud/CloudIdentifiers.h"

// A record zone of a database: a named set of records with its own change
// history, addressed by its zone ID.
class CloudRecordZone {
public:
    CloudRecordZone() = default;
    explicit CloudRecordZone(CloudRecordZoneID zoneID) : m_zoneID(std::move(zoneID)) {}

    CloudRecordZoneID zoneID() const { return m_zoneID; }

    friend bool operator==(const CloudRecordZone&, const CloudRecordZone&) = default;

private:
    CloudRecordZoneID m_zoneID;
};
