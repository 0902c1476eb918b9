#pragma once

#include <QString>

// Where the account's cloud data lives: a PostgreSQL server when
// serverAddress (a libpq connection URI without a password) is set, else the
// embedded file in localFolder.
struct CloudConfiguration {
    QString serverAddress;
    QString localFolder;

    bool usesServer() const { return !serverAddress.trimmed().isEmpty(); }
    // Whether both name the same place (a folder set beside a server that
    // is used names none).
    bool namesSamePlace(const CloudConfiguration& other) const
    {
        if (usesServer() != other.usesServer())
            return false;
        return usesServer() ? serverAddress.trimmed() == other.serverAddress.trimmed()
                            : localFolder == other.localFolder;
    }
    friend bool operator==(const CloudConfiguration&, const CloudConfiguration&) = default;
};
