#pragma once

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWaitCondition>

#include <functional>

class DriveShare;
class QTimer;
class Settings;

// Deletes shared files when their public link expires. Each shared file has
// an entry {"URL": its absolute URL string, "ExpirationDate": a date} in the
// setting "QzSharedLink"; the sharing code appends it, this class removes it
// together with the file.
//
// A URL the drive holds (a copy on a share server, or in the drive's own
// folder) is handed to the drive to remove. Otherwise deletion is confined to
// the shared-files folder: a URL that is not a local file inside that folder
// (after resolving "..", and without following a symbolic link at the file
// itself) is refused and nothing is removed.
// The object lives as long as the application: its scheduled runs use it from
// worker threads. The
// read, filter and write-back of the list happen under one lock, so two
// deletions running at once never write back an entry the other removed.
class SharedLinkExpiry : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QString& result)>;

    SharedLinkExpiry(Settings& settings, QString sharedFilesFolder, QObject* parent = nullptr);
    ~SharedLinkExpiry() override;

    // The drive whose copies this removes (not owned; null: local files
    // only). Set before the first deletion.
    void setDrive(DriveShare* drive) { m_drive = drive; }

    // Schedules the deletion of the file every `seconds` seconds (repeating,
    // the first time after one interval), under an activity named by the
    // file's name; a later schedule for the same URL replaces the earlier
    // one. Each run happens on a worker thread.
    void scheduleSharedFileExpiry(const QUrl& fileUrl, qint64 seconds);

    // Removes the file (a file already gone is fine; a file of the drive
    // through the drive, which may take a network round trip, so call it off
    // the GUI thread then) and every "QzSharedLink"
    // entry whose "URL" string equals the URL's absolute string, writes the
    // list back, synchronises the settings and calls completion("finished").
    // When the file cannot be removed, or lies outside the shared-files
    // folder, it prints "error in remove file:" with the reason and stops: the
    // list stays as it was and completion is not called. Any thread.
    void deleteSharedFile(const QUrl& fileUrl, const Completion& completion = {});

    // deleteSharedFile() on a worker thread, now. Any thread.
    void deleteSharedFileSoon(const QUrl& fileUrl);

    // Records a file just shared: listSharedLink(), then schedules the
    // file's deletion at that date. GUI thread.
    void recordSharedLink(const QUrl& fileUrl, const QDateTime& expirationDate);

    // Appends {"URL": its absolute URL string, "ExpirationDate":
    // expirationDate} to "QzSharedLink" under the same lock as the
    // deletions and synchronises the settings (a write to disk, so a worker
    // may do it ahead of the schedule). Any thread.
    void listSharedLink(const QUrl& fileUrl, const QDateTime& expirationDate);
    // Removes the file's entries from "QzSharedLink" (the file is left as
    // it is) and synchronises the settings. Any thread.
    void forgetSharedLink(const QUrl& fileUrl);

    // Scheduled activities, by name.
    QStringList scheduledActivities() const;

    static constexpr const char* kFinished = "finished";

private:
    bool isDeletablePath(const QString& path, QString* reason) const;
    void forgetEntries(const QUrl& fileUrl, const Completion& completion);

    Settings& m_settings;
    const QString m_sharedFilesFolder;
    DriveShare* m_drive = nullptr;
    QMutex m_listLock;
    // By the file's URL string.
    QHash<QString, QTimer*> m_activities;
    // Runs on a worker that use this object; it is not destroyed before they end.
    QMutex m_runsLock;
    QWaitCondition m_runsEnded;
    int m_runs = 0;
};
