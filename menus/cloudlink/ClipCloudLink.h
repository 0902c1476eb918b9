#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <memory>

class Alert;
class ClipWriter;
class DriveShare;
class SharedLinkExpiry;
class TemporaryFiles;
class Settings;

// The services a clip's link needs; none is owned. The drive and the expiry
// may be null: without a drive no link is made (the user is told sharing
// isn't set up), without the expiry the shared file is only listed.
struct ClipCloudLinkServices {
    Settings& settings;
    Alert& alert;
    ClipWriter& store;
    TemporaryFiles& temporaryFiles;
    DriveShare* drive = nullptr;
    SharedLinkExpiry* expiry = nullptr;
};

// Makes a public link to one clip that expires after a day: the clip's
// content goes into a file of its own, the file is copied into the shared
// drive in a new folder named by the moment ("yyyy-MM-dd_HH.mm.ss"), the
// drive publishes it, and the link becomes the newest clip of "History" (a
// "URL" clip; the clipboard is left alone). The shared copy is recorded in
// "QzSharedLink" with its expiry date, so it is deleted when the link
// expires.
//
// Each request is a run of its own, with its own file, folder and attempts;
// two runs never share state. A link the drive refuses is asked for again
// every two seconds, at most kMaxLinkAttempts times; when the copy or the
// link fails for good, the user is told why.
//
// Transfers happen on worker threads of this object's own; everything else
// on the GUI thread. The object lives as long as the application: its
// destructor waits for the transfers under way.
class ClipCloudLink : public QObject {
    Q_OBJECT
public:
    // What the link is made of: a picture is shared as PNG, else the text as
    // UTF-8.
    struct Content {
        QString text;
        QImage image;
        bool isImage = false;
    };

    static constexpr qint64 kLinkLifetimeSeconds = 86400;
    static constexpr int kMaxLinkAttempts = 5;
    static constexpr double kRetryDelaySeconds = 2.0;
    static constexpr const char* kFolderPattern = "yyyy-MM-dd_HH.mm.ss";

    ClipCloudLink(const ClipCloudLinkServices& services, QObject* parent = nullptr);
    ~ClipCloudLink() override;

    // Starts a run; false when none started (no drive, nothing to share, the
    // file could not be written) after the user or the console was told. A
    // started run counts one action use once its file is in the drive.
    bool saveToCloud(const Content& content);

    // Runs started and not yet ended.
    int runningCount() const { return m_running; }
    // How long to wait between link attempts (tests shorten it).
    void setRetryDelay(double seconds) { m_retryDelay = seconds; }

Q_SIGNALS:
    // A run ended: with the link stored as a clip, or without one.
    void runFinished(bool succeeded, const QUrl& link);

private:
    struct Run;
    void copyFileToDrive(const std::shared_ptr<Run>& run);
    void fileStored(const std::shared_ptr<Run>& run);
    void requestCloudLink(const std::shared_ptr<Run>& run);
    void linkAnswered(const std::shared_ptr<Run>& run);
    void storeCloudLink(const std::shared_ptr<Run>& run);
    void fail(const std::shared_ptr<Run>& run, const QString& message);
    void end(const std::shared_ptr<Run>& run, bool succeeded);
    void notSetUp();

    ClipCloudLinkServices m_services;
    QThreadPool m_pool;
    int m_running = 0;
    double m_retryDelay = kRetryDelaySeconds;
};
