#pragma once

#include <QString>

// Where the account's cloud data lives: a PostgreSQL server when
// serverAddress (a libpq connection URI without a password) is set, else the
// embedded file in localFolder.
struct CloudConfiguration {
    QString serverAddress;
    QString localFolder;

    bool usesServer() const { return !serverAddress.trimmed().isEmpty(); }
    friend bool operator==(const CloudConfiguration&, const CloudConfiguration&) = default;
};
