#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>

class DriveShare;

// The System pane's trial of file sharing: one file copied unchanged into a
// new folder of the drive (named by the moment, "yyyy-MM-dd_HH.mm.ss"), then
// published as a link that works for one day. Nothing is recorded and the
// copy stays. The copy and the publishing run on a worker; every step comes
// back to the GUI thread as an Update through a watcher this object owns,
// so nothing of the GUI side is touched from the worker, and a trial still
// running when this object goes simply has nobody to tell.
//
// Publishing is tried at most kPublishAttempts times, kRetryDelayMs apart
// (the drive may still be taking the copy up); then the status says why.
class DriveTestUpload : public QObject {
    Q_OBJECT
public:
    enum class Stage { Uploading, GeneratingLink, Published, Failed };
    struct Update {
        Stage stage = Stage::Uploading;
        QString text; // the status line, or the link when published
        QUrl link;
    };

    static constexpr int kPublishAttempts = 5;
    static constexpr int kRetryDelayMs = 2000;
    static constexpr qint64 kLinkLifetimeSeconds = 86400;

    // drive may be null (sharing isn't set up).
    explicit DriveTestUpload(DriveShare* drive, QObject* parent = nullptr);
    ~DriveTestUpload() override;

    // Starts a trial with that file. A file that can't be shared (gone, not
    // a regular file, empty, a name with a line break), no drive, or a trial
    // already running: a Failed update at once and nothing started. A drive
    // that isn't usable is found on the worker: Uploading, then Failed.
    void start(const QString& sourcePath);
    bool isRunning() const { return m_watcher.isRunning(); }
    void setRetryDelay(int milliseconds) { m_retryDelayMs = milliseconds; }

    // Why the file can't be tried; empty when it can.
    static QString refusal(const QString& sourcePath);

Q_SIGNALS:
    void updated(const DriveTestUpload::Update& update);

private:
    void report(Stage stage, const QString& text, const QUrl& link = QUrl());

    DriveShare* m_drive;
    int m_retryDelayMs = kRetryDelayMs;
    QFutureWatcher<Update> m_watcher;
};
