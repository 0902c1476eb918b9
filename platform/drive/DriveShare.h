#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// A drive where files are published as public links that stop working at an
// expiry date: a local folder served with expiring links, or a share server.
// The sharing code asks it to take a copy of a file and then to publish that
// copy; deleting the copy when its link has expired is the sharing code's
// business (it records every published file with its expiry date).
//
// Implementations are thread-safe: the sharing code calls them from worker
// threads, and storeFile() and publishLink() may block for as long as the
// transfer takes.
class DriveShare {
public:
    // The copy of a file in the drive; on failure an empty fileUrl and the
    // reason.
    struct StoredFile {
        QUrl fileUrl;
        QString error;
        bool isValid() const { return fileUrl.isValid() && error.isEmpty(); }
    };
    // A published link; on failure an empty link and the reason. A failure
    // may be passing (the copy not uploaded yet, the server busy): the caller
    // may ask again.
    struct Link {
        QUrl link;
        QString error;
        bool isValid() const { return link.isValid() && error.isEmpty(); }
    };

    virtual ~DriveShare() = default;

    // Whether files can be shared now: the drive is set up and its account
    // can be reached. Cheap; no transfer.
    virtual bool isAvailable() const = 0;

    // Copies the file into a new folder of the drive named folderName, under
    // fileName, and returns once the copy is complete in the drive. The
    // source stays where it is.
    virtual StoredFile storeFile(const QString& sourcePath, const QString& folderName,
                                 const QString& fileName) = 0;

    // Publishes a stored file as a public link that stops working at
    // expirationDate.
    virtual Link publishLink(const QUrl& storedFile, const QDateTime& expirationDate) = 0;
};
