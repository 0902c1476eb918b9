#pragma once

#include "platform/cloud/CloudIdentifiers.h"

// A record field that points at another record of the same zone. With the
// delete-self action, deleting the target also deletes the record that
// holds the reference.
class CloudReference {
public:
    enum class Action { None = 0, DeleteSelf = 1 };

    CloudReference() = default;
    CloudReference(CloudRecordID recordID, Action action)
        : m_recordID(std::move(recordID)), m_action(action)
    {}

    CloudRecordID recordID() const { return m_recordID; }
    Action action() const { return m_action; }

    friend bool operator==(const CloudReference&, const CloudReference&) = default;

private:
    CloudRecordID m_recordID;
    Action m_action = Action::None;
};
