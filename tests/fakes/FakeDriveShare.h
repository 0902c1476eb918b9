#pragma once

#include "platform/drive/DriveShare.h"

#include <QList>
#include <QMutex>
#include <QStringList>

class QThread;

// A drive for unit tests: files are copied into a local folder, links are
// made up from their place, and the test decides how many link requests fail
// first and whether storing fails. Thread-safe, as the real drives are.
class FakeDriveShare : public DriveShare {
public:
    explicit FakeDriveShare(QString folder);

    bool isAvailable() const override;
    StoredFile storeFile(const QString& sourcePath, const QString& folderName,
                         const QString& fileName, const Transfer& transfer = {}) override;
    Link publishLink(const QUrl& storedFile, const QDateTime& expirationDate) override;
    bool holdsStoredFile(const QUrl& storedFile) const override;
    QString removeStoredFile(const QUrl& storedFile) override;

    // --- The test's side ---
    void setAvailable(bool available);
    void setStoreError(const QString& error);
    // The next n link requests fail with this error.
    void failNextLinks(int n,
                       const QString& error = QStringLiteral("The item is not uploaded yet"));

    QString folder() const { return m_folder; }
    // "store <folder>/<file>", "link <file URL> <expiry, ISO>", "remove <file
    // URL>", oldest first.
    QStringList calls() const;
    // The threads isAvailable was asked on, oldest first.
    QList<QThread*> availabilityThreads() const;
    // The made-up link of a stored file.
    static QUrl linkFor(const QUrl& storedFile);

private:
    const QString m_folder;
    mutable QMutex m_mutex;
    bool m_available = true;
    mutable QList<QThread*> m_availabilityThreads;
    QString m_storeError;
    int m_failingLinks = 0;
    QString m_linkError;
    QStringList m_calls;
};
