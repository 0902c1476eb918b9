#pragma once

#include "platform/drive/DriveShare.h"

#include <QByteArray>
#include <QNetworkReply>

class QIODevice;
class QNetworkAccessManager;
class QNetworkRequest;

// A share server speaking WebDAV, such as nginx with its dav and secure_link
// modules (the configuration in resources/share-server/). Copies are PUT
// into <serverAddress><folder>/<name> as the user with the password; a link
// is <publicAddress><folder>/<name>?md5=<signature>&expires=<unix time>,
// where the signature is the MD5 of "<expires><link path> <link secret>" in
// unpadded base64url, which the server checks itself, so a link stops
// working at its expiry date whatever happens to this program.
//
// Calls block until the server has answered (or a transfer stalled for
// Settings::stallSeconds); make them on worker threads. Each call has its own
// connection, so calls from several threads at once are fine.
class WebDavDrive : public DriveShare {
public:
    static constexpr int kStallSeconds = 30;

    struct Settings {
        QUrl serverAddress; // a folder: https://…/ , or http:// to this computer only
        QUrl publicAddress; // the base of links
        QString user;
        QString password;
        QString linkSecret;
        // A transfer that has not moved for this long is given up.
        int stallSeconds = kStallSeconds;
    };

    explicit WebDavDrive(Settings settings);

    // Why these settings cannot be used (one sentence), or empty.
    static QString problemOf(const Settings& settings);
    // The signature of a link path (decoded, as the server sees $uri).
    static QByteArray signature(qint64 expires, const QString& linkPath, const QString& secret);

    bool isAvailable() const override;
    StoredFile storeFile(const QString& sourcePath, const QString& folderName,
                         const QString& fileName, const Transfer& transfer = {}) override;
    Link publishLink(const QUrl& storedFile, const QDateTime& expirationDate) override;
    bool holdsStoredFile(const QUrl& storedFile) const override;
    QString removeStoredFile(const QUrl& storedFile) override;

private:
    struct Answer {
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
        bool cancelled = false;
        QByteArray body;
    };
    // Issues one request and waits for its answer; a transfer that stalls
    // for Settings::stallSeconds is given up.
    Answer send(const QByteArray& verb, const QUrl& url, QIODevice* body,
                const Transfer& transfer) const;
    QNetworkRequest request(const QUrl& url) const;
    static QString describe(const Answer& answer);
    // The path of a stored file below the server address ("folder/name").
    QString relativePath(const QUrl& storedFile) const;

    Settings m_settings;
};
