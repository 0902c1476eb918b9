#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class ClipWriter;
class DriveShare;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class SharedLinkExpiry;
class Settings;

// What the sharing window works with; none is owned, all outlive it (the
// drive and the expiry are used by its worker until that ends).
struct FileSharingServices {
    Settings& settings;
    ClipWriter& store;
    DriveShare& drive;
    SharedLinkExpiry* expiry = nullptr;
    // The private folder under which each share packs its archive.
    QString temporaryFolder;
    // Puts the link on the clipboard (as a copy the engine then sees).
    std::function<void(const QUrl& link)> copyURL;
    std::function<void(const QUrl& page)> openUrl;
};

// The small floating window that shares one file or folder through an
// expiring link: it packs the item into a zip archive (in a private
// temporary folder), copies the archive into the drive, in a folder of this
// share's own, publishes a link that expires after "ShareLinkLimit" days
// (three when unset), records the copy in "QzSharedLink" so that it is
// removed when the link expires, and makes the link the newest History clip
// and the clipboard's text.
//
// The bar walks to 30 by 2 every 0.15 s while the archive is made, then
// follows the upload above 30, and shows 100 when the link is asked for.
// Cancel is honoured between all steps: the copy is removed, and no link is
// made after "Canceled file sharing." is shown. Packing and transfers run on
// a worker; the window is changed on the GUI thread only. Done, Ctrl+W and
// Escape close it; closed while a share runs, that share is cancelled. The
// window deletes itself when closed; nothing needs to keep it.
class FileSharingWindow : public QWidget {
    Q_OBJECT
public:
    enum class State {
        idle,
        archiving,
        uploading,
        publishing,
        done,
        failed,
        cancelling,
        cancelled
    };

    static constexpr const char* kUploadingText =
        "File being uploaded to Cloud.\n\nWhen it\u2019s done we will notify you....";
    static constexpr const char* kDoneText =
        "The file\u2019s Cloud link is now in Clip 0.\n\nPaste the link into a message to\nshare "
        "the file with others.";
    static constexpr const char* kCanceledText = "Canceled file sharing.";
    static constexpr const char* kLinkFailedText =
        "There is something wrong for sharing file. Please try again.";
    static constexpr const char* kTitleText = "Share with a Cloud Link";
    static constexpr int kDefaultLinkDays = 3;
    static constexpr int kTickMilliseconds = 150;

    explicit FileSharingWindow(const FileSharingServices& services, QWidget* parent = nullptr);
    ~FileSharingWindow() override;

    // Starts sharing the item at path (once per window).
    void shareFile(const QString& path);

    // "report.pdf" -> "report.zip", "Photos" -> "Photos.zip", "a.tar.gz" ->
    // "a.tar.zip".
    static QString archiveName(const QString& path);
    // The link's life in seconds: "ShareLinkLimit" days when set above 0,
    // else three days.
    static qint64 linkLifetimeSeconds(const Settings& settings);

    State state() const { return m_state; }
    QString statusText() const;
    int progress() const;
    bool isProgressVisible() const;
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* doneButton() const { return m_done; }

public Q_SLOTS:
    void cancelSharing();

Q_SIGNALS:
    // The share ended: done, failed or cancelled.
    void finished(FileSharingWindow::State state);

private:
    struct Job;
    void tick();
    void uploadStarted();
    void uploadProgress(int percent);
    void publishing();
    void failed(const QString& text);
    void linkPublished(const QUrl& storedFile, const QUrl& link, const QDateTime& expires);
    void jobCancelled();
    void saveLinkAsClip(const QUrl& link);
    void finish(State state, const QString& text);
    void runJob(const std::shared_ptr<Job>& job);

    FileSharingServices m_services;
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_done = nullptr;
    QPushButton* m_help = nullptr;
    QTimer* m_timer = nullptr;
    State m_state = State::idle;
    std::shared_ptr<Job> m_job;
};
