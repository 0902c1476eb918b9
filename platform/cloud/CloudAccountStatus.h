#pragma once

// Whether the cloud account can be used: only Available lets sync run.
enum class CloudAccountStatus : int {
    CouldNotDetermine = 0,
    Available = 1,
    Restricted = 2,
    NoAccount = 3,
    TemporarilyUnavailable = 4,
};
