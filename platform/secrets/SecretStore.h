#pragma once

#include <QString>

#include <optional>

// Which secret: the service it is for ("sync", "share", "share-link"), the
// server (host:port) and the user name.
struct SecretKey {
    QString service;
    QString server;
    QString user;
    friend bool operator==(const SecretKey&, const SecretKey&) = default;
};

// The desktop keyring. Secrets stay in it: callers pass them straight to
// where they are needed and never write them to settings, the console or a
// command line. Calls may wait for the keyring; make them off the GUI thread
// where a wait matters. Thread-safe.
class SecretStore {
public:
    struct Lookup {
        // Absent when the keyring holds no such secret (or there is no
        // keyring: then error says so).
        std::optional<QString> secret;
        QString error;
    };

    virtual ~SecretStore() = default;

    virtual Lookup lookup(const SecretKey& key) = 0;
    // Stores or replaces the secret; an empty string on success, else one
    // sentence saying why nothing was stored.
    virtual QString store(const SecretKey& key, const QString& label, const QString& secret) = 0;
    // Removes the secret (none stored is no error); the error as for store().
    virtual QString remove(const SecretKey& key) = 0;
};
