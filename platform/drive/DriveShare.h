#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>

// A drive where files are published as public links that stop working at an
// expiry date: a local folder served with expiring links, or a share server.
// The sharing code asks it to take a copy of a file and then to publish that
// copy; it records every published copy with its expiry date and asks the
// drive to remove the copy when the link has expired.
//
// Implementations are thread-safe: the sharing code calls them from worker
// threads, and storeFile() and publishLink() may block for as long as the
// transfer takes.
class DriveShare {
public:
    // Whether a name stays one component inside the drive's folder.
    static bool isPlainName(const QString& name)
    {
        return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
               !name.contains(QChar(0));
    }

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

    // How a transfer reports and stops. Both are optional and are called on
    // the thread that called storeFile().
    struct Transfer {
        // The share of the file that has reached the drive, 0 to 100.
        std::function<void(int percent)> progress;
        // Asked between blocks: true stops the transfer, and nothing of the
        // file is left in the drive.
        std::function<bool()> cancelled;
    };

    // The reason a drive gives when it has no room for a copy.
    static constexpr const char* kOutOfSpace = "Upload failed: Not enough Cloud storage space.";

    virtual ~DriveShare() = default;

    // Whether files can be shared now: the drive is set up and its account
    // can be reached. Cheap; no transfer.
    virtual bool isAvailable() const = 0;

    // Copies the file into the folder of the drive named folderName (made
    // when missing), under fileName, and returns once the copy is complete in
    // the drive. The source stays where it is. On failure or cancellation
    // nothing of the file is left in the drive.
    virtual StoredFile storeFile(const QString& sourcePath, const QString& folderName,
                                 const QString& fileName, const Transfer& transfer = {}) = 0;

    // Publishes a stored file as a public link that stops working at
    // expirationDate.
    virtual Link publishLink(const QUrl& storedFile, const QDateTime& expirationDate) = 0;

    // Whether the URL names a copy in this drive (what storeFile() returned).
    virtual bool holdsStoredFile(const QUrl& storedFile) const = 0;

    // Removes a stored copy and its folder when that is left empty. A copy
    // already gone is no error. Returns an empty string on success, else one
    // sentence saying why the copy is still there.
    virtual QString removeStoredFile(const QUrl& storedFile) = 0;
};
