/*
 * Packs, uploads and publishes one item on a worker while a small window shows how far it has
 * come. shareFile() fills a Job and runJob() hands it to the worker, which never touches a widget:
 * it posts the outcome of each step to the GUI thread as a call to a member. There m_state decides
 * which calls still count, so one that arrives after a cancel changes nothing it should not.
 * Cancelling raises a flag in the Job, which the worker reads between and during its steps. Every
 * ending goes through finish(), which lets only the first one through.
 */
#include "app/sharing/FileSharingWindow.h"

#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/archive/ZipArchive.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/core/TemporaryFolder.h"
#include "platform/dates/DateFormatter.h"
#include "platform/drive/DriveShare.h"
#include "platform/x11/Compositing.h"
#include "store/controller/ClipWriter.h"
#include "store/model/SystemClip.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

// What the worker shares; the window holds it with the worker, so either may
// go first.
struct FileSharingWindow::Job {
    // Apart from the flag, the fields are filled in by shareFile() before the worker starts and
    // are not changed afterwards, so they need no lock.
    QString path;
    QString archiveName;
    QString folderName;
    // Empty means the system's temporary folder; runJob() makes that choice.
    QString temporaryFolder;
    // In seconds, counted from the moment the link is asked for, not from the start of the share.
    qint64 lifetime = 0;
    // Atomic because the GUI thread sets it while the worker reads it. It is never set back to
    // false: a Job serves one share.
    std::atomic<bool> cancelled{false};
};

namespace {

// A folder of this share's own: the moment, and a random part so that two
// shares in one second never meet.
QString newFolderName()
{
    // The mask keeps 40 random bits, so the part after the dash has at most ten hexadecimal
    // digits; leading zeros are not written.
    return DateFormatter(QStringLiteral("yyyy-MM-dd_HH.mm.ss"))
               .format(QDateTime::currentDateTime()) +
           u'-' + QString::number(QRandomGenerator::system()->generate64() & 0xffffffffffULL, 16);
}

// Paints the window's visible shape. The window itself is translucent, so whatever lies outside
// the rounded rectangle shows the desktop behind it.
class RoundedBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().window());
        painter.drawRoundedRect(rect(), 15, 15);
    }
};

} // namespace

FileSharingWindow::FileSharingWindow(const FileSharingServices& services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_services(services)
{
    // close() therefore also destroys the window, and the destructor then cancels a share that is
    // still running.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    clipToPaintedShapeWithoutCompositor(this);
    setObjectName(QStringLiteral("FileSharingWindow"));
    setWindowTitle(QStringLiteral("Share File"));
    closeOnKeys(this, ClosingKeys::CtrlWAndEscape);

    auto* background = new RoundedBackground(this);
    // With automatic filling, Qt would paint the whole rectangle before paintEvent() and the
    // rounded corners would come out square.
    background->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);

    // The title's first word in red.
    const QString title = QString::fromUtf8(kTitleText);
    // For "Share with a Cloud Link" the first space is at 5, so "Share" becomes red and " with a
    // Cloud Link" keeps its leading space. A title of one word is red as a whole.
    const qsizetype wordEnd = title.contains(u' ') ? title.indexOf(u' ') : title.size();
    m_title = new QLabel(background);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setTextFormat(Qt::RichText);
    // Both parts are escaped because the label reads rich text: a "<" in the title would otherwise
    // start a tag.
    m_title->setText(
        QStringLiteral("<b><span style=\"color:#ff3b30\">%1</span>%2</b>")
            .arg(title.left(wordEnd).toHtmlEscaped(), title.mid(wordEnd).toHtmlEscaped()));
    m_title->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_title);

    m_status = new QLabel(QString::fromUtf8(kUploadingText), background);
    m_status->setObjectName(QStringLiteral("statusLabel"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(300);
    layout->addWidget(m_status);

    m_bar = new QProgressBar(background);
    m_bar->setObjectName(QStringLiteral("progresBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("Sharing progress"));
    layout->addWidget(m_bar);

    auto* buttons = new QHBoxLayout;
    m_help = new QPushButton(QStringLiteral("?"), background);
    m_help->setObjectName(QStringLiteral("helpButton"));
    m_help->setFixedWidth(28);
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setAccessibleName(QStringLiteral("Help"));
    buttons->addWidget(m_help);
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), background);
    m_cancel->setObjectName(QStringLiteral("cancelBtn"));
    m_done = new QPushButton(QStringLiteral("Done"), background);
    m_done->setObjectName(QStringLiteral("closeBtn"));
    m_done->setDefault(true);
    // Cancel and Done never show together: finish() hides the one and shows the other.
    m_done->hide();
    const QString buttonStyle = QStringLiteral(
        "QPushButton { color: white; background: %1; border-radius: 6px; padding: 4px 16px; }");
    m_cancel->setStyleSheet(buttonStyle.arg(QStringLiteral("#8e8e93")));
    m_done->setStyleSheet(buttonStyle.arg(QStringLiteral("#007aff")));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_done);
    layout->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &FileSharingWindow::cancelSharing);
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);
    connect(m_help, &QPushButton::clicked, this, [this] {
        if (m_services.openUrl)
            m_services.openUrl(
                WebLink::manualSectionUrl(WebLink::ManualSection::ShareFilesFromCloud));
    });

    // Made here but started by shareFile(), so the bar stands still until there is something to
    // wait for.
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &FileSharingWindow::tick);
}

FileSharingWindow::~FileSharingWindow()
{
    // A worker still running finds the share cancelled and removes its copy.
    if (m_job)
        m_job->cancelled = true;
}

// A path with a trailing slash, such as "/home/Photos/", has an empty file name; its
// absolutePath() is "/home/Photos", which gives "Photos".
QString FileSharingWindow::archiveName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        name = QFileInfo(QFileInfo(path).absolutePath()).fileName();
    // A dot at position 0 is no suffix, so ".profile" becomes ".profile.zip". A folder keeps its
    // dots: "v1.2" becomes "v1.2.zip".
    const int dot = name.lastIndexOf(u'.');
    if (dot > 0 && !QFileInfo(path).isDir())
        name.truncate(dot);
    return name + QStringLiteral(".zip");
}

// Seven days give 7 * 86400 = 604800 seconds. Zero, a negative number or no setting gives 3 *
// 86400 = 259200, and anything above 3650 days is held to 3650.
qint64 FileSharingWindow::linkLifetimeSeconds(const Settings& settings)
{
    const qint64 days = settings.contains(DefaultsKey::ShareLinkLimit)
                            ? settings.integerForKey(DefaultsKey::ShareLinkLimit)
                            : 0;
    return (days > 0 ? std::min<qint64>(days, 3650) : kDefaultLinkDays) * 86400;
}

QString FileSharingWindow::statusText() const
{
    return m_status->text();
}

int FileSharingWindow::progress() const
{
    return m_bar->value();
}

bool FileSharingWindow::isProgressVisible() const
{
    // isHidden() tells whether finish() has hidden the bar; isVisible() would also be false while
    // the window itself is not on screen.
    return !m_bar->isHidden();
}

// A second call is ignored, also after the share has ended, since m_state never returns to idle.
// The settings are read here on the GUI thread, so the worker needs only the plain values in the
// Job.
void FileSharingWindow::shareFile(const QString& path)
{
    if (m_state != State::idle)
        return;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->archiveName = archiveName(path);
    job->folderName = newFolderName();
    job->temporaryFolder = m_services.temporaryFolder;
    job->lifetime = linkLifetimeSeconds(m_services.settings);
    m_job = job;
    m_state = State::archiving;
    m_timer->start();
    runJob(job);
}

// A pretended progress, as packing reports none: fifteen ticks take the bar from 0 to 30, where it
// waits for uploadStarted().
void FileSharingWindow::tick()
{
    if (m_bar->value() < 30)
        m_bar->setValue(std::min(m_bar->value() + 2, 30));
}

// Runs the three steps in order on a worker. Each early return has first posted how the share
// ended, otherwise the window would wait for ever with Cancel showing.
void FileSharingWindow::runJob(const std::shared_ptr<Job>& job)
{
    // Taken out as pointers so that the worker captures the services and not the window, which may
    // be destroyed while it runs.
    DriveShare* drive = &m_services.drive;
    SharedLinkExpiry* expiry = m_services.expiry;
    QPointer<FileSharingWindow> window(this);
    auto post = [window](std::function<void(FileSharingWindow*)> step) {
        // The window is tested inside the posted call, on the GUI thread where it is also
        // destroyed, so it can't vanish between the test and the step.
        Dispatch::mainAsync([window, step] {
            if (window)
                step(window);
        });
    };
    Dispatch::global([job, drive, expiry, post] {
        auto cancelled = [job] { return job->cancelled.load(); };
        auto endCancelled = [post] { post([](FileSharingWindow* w) { w->jobCancelled(); }); };

        // 1. The archive, in a private folder that goes with this share.
        QTemporaryDir work(
            QDir(job->temporaryFolder.isEmpty() ? systemTemporaryFolder() : job->temporaryFolder)
                .filePath(QStringLiteral("share-XXXXXX")));
        // The folder and the archive in it are deleted by the destructor of QTemporaryDir,
        // whichever return ends the worker.
        if (!work.isValid()) {
            const QString error = QStringLiteral("No temporary folder: %1").arg(work.errorString());
            qWarning("Error: %s", qPrintable(error));
            post([error](FileSharingWindow* w) {
                w->failed(QStringLiteral("Error archiving. ") + error);
            });
            return;
        }
        const QString zipPath = work.filePath(job->archiveName);
        // The flag's reader goes along, so a long packing can be broken off and not only waited
        // for.
        const QString packError = ZipArchive::pack(job->path, zipPath, {{}, cancelled});
        // Looked at before the error: a packing that was broken off may report one, and the user
        // should read of a cancelled share, not of a failed one.
        if (cancelled())
            return endCancelled();
        if (!packError.isEmpty()) {
            qWarning("Error: %s", qPrintable(packError));
            post([packError](FileSharingWindow* w) {
                w->failed(QStringLiteral("Error archiving. ") + packError);
            });
            return;
        }

        // 2. The copy in the drive.
        post([](FileSharingWindow* w) { w->uploadStarted(); });
        DriveShare::Transfer transfer;
        transfer.cancelled = cancelled;
        // -1 is no percentage, so the first report always passes. The callback holds this variable
        // by reference and must not be called after the worker's function has ended.
        int lastPercent = -1;
        transfer.progress = [post, &lastPercent](int percent) {
            // Repeated percentages would only fill the GUI thread's queue with calls that change
            // nothing.
            if (percent == lastPercent)
                return;
            lastPercent = percent;
            post([percent](FileSharingWindow* w) { w->uploadProgress(percent); });
        };
        const DriveShare::StoredFile stored =
            drive->storeFile(zipPath, job->folderName, job->archiveName, transfer);
        // The upload may have been completed just before the cancel was seen; then there is a copy
        // in the drive that must be removed.
        if (cancelled()) {
            if (stored.isValid())
                drive->removeStoredFile(stored.fileUrl);
            return endCancelled();
        }
        if (!stored.isValid()) {
            const QString error = stored.error;
            // This text is shown as it stands, while other errors get "Error. " in front.
            if (error == QString::fromUtf8(DriveShare::kOutOfSpace)) {
                qWarning("%s", DriveShare::kOutOfSpace);
                post([error](FileSharingWindow* w) { w->failed(error); });
            } else {
                qWarning("An error occurred: %s", qPrintable(error));
                post([error](FileSharingWindow* w) {
                    w->failed(QStringLiteral("Error. ") + error);
                });
            }
            return;
        }

        // 3. The link.
        post([](FileSharingWindow* w) { w->publishing(); });
        // Reckoned after the upload, so a slow transfer takes nothing from the link's life.
        const QDateTime expires = QDateTime::currentDateTime().addSecs(job->lifetime);
        const DriveShare::Link link = drive->publishLink(stored.fileUrl, expires);
        if (cancelled() || !link.isValid()) {
            // A copy without a link is of no use to anyone: it goes.
            if (const QString error = drive->removeStoredFile(stored.fileUrl); !error.isEmpty())
                qWarning("Error in remove item: %s", qPrintable(error));
            // Read a second time because Cancel may be pressed while the copy is being removed;
            // that too ends as cancelled.
            if (cancelled())
                return endCancelled();
            qWarning("Error %s", qPrintable(link.error));
            post([](FileSharingWindow* w) { w->failed(QString::fromUtf8(kLinkFailedText)); });
            return;
        }
        const QUrl fileUrl = stored.fileUrl;
        const QUrl linkUrl = link.link;
        // Listed before the window hears of the link, so the copy is removed
        // when the link expires even if the program stops now; the settings
        // go to disk here, not on the GUI thread.
        if (expiry)
            expiry->listSharedLink(fileUrl, expires);
        post([fileUrl, linkUrl, expires](FileSharingWindow* w) {
            w->linkPublished(fileUrl, linkUrl, expires);
        });
    });
}

// The state test drops the call when Cancel was pressed while it was queued. The bar jumps to 30
// if packing took less time than the ticks needed.
void FileSharingWindow::uploadStarted()
{
    if (m_state != State::archiving)
        return;
    m_state = State::uploading;
    m_timer->stop();
    m_bar->setValue(std::max(m_bar->value(), 30));
    m_status->setText(QString::fromUtf8(kUploadingText));
}

// The first 30 percent belong to the archive, so an upload at 12 leaves the bar at 30 and one at
// 45 moves it to 45. The bar never goes back.
void FileSharingWindow::uploadProgress(int percent)
{
    if (m_state == State::uploading && percent > 30 && percent > m_bar->value())
        m_bar->setValue(percent);
}

void FileSharingWindow::publishing()
{
    if (m_state != State::uploading)
        return;
    m_state = State::publishing;
    m_bar->setValue(100);
}

// An error that arrives after Cancel is shown as a cancelled share; the worker may have failed
// before it saw the flag.
void FileSharingWindow::failed(const QString& text)
{
    if (m_state == State::cancelling)
        return finish(State::cancelled, QString::fromUtf8(kCanceledText));
    finish(State::failed, text);
}

void FileSharingWindow::jobCancelled()
{
    finish(State::cancelled, QString::fromUtf8(kCanceledText));
}

// The last decision about the link falls here on the GUI thread, where Cancel is handled too, so
// no cancel can slip in between the test and the ending.
void FileSharingWindow::linkPublished(const QUrl& storedFile, const QUrl& link,
                                      const QDateTime& expires)
{
    if (m_state == State::cancelling || (m_job && m_job->cancelled)) {
        // Cancel came while the link was on its way: it is not used, and
        // the copy goes.
        DriveShare* drive = &m_services.drive;
        SharedLinkExpiry* expiry = m_services.expiry;
        QPointer<FileSharingWindow> window(this);
        // Removing the copy may take long, so it goes to a worker again. The entry made by
        // listSharedLink() is taken back after the removal, and only then does the window say that
        // the share is cancelled.
        Dispatch::global([drive, expiry, storedFile, window] {
            drive->removeStoredFile(storedFile);
            if (expiry)
                expiry->forgetSharedLink(storedFile);
            Dispatch::mainAsync([window] {
                if (window)
                    window->jobCancelled();
            });
        });
        return;
    }
    // The worker has listed the copy; its removal is scheduled here, on the
    // GUI thread (at least a second: the activity repeats until it is gone).
    if (m_services.expiry)
        m_services.expiry->scheduleSharedFileExpiry(
            storedFile, std::max<qint64>(1, QDateTime::currentDateTime().secsTo(expires)));
    saveLinkAsClip(link);
}

// finish() comes first, so slots connected directly to finished run before the clip is added. The
// link is written fully percent-encoded, which keeps it in one piece when pasted as text.
void FileSharingWindow::saveLinkAsClip(const QUrl& link)
{
    finish(State::done, QString::fromUtf8(kDoneText));
    const QString text = link.toString(QUrl::FullyEncoded);
    m_services.store.addClip(newHistoryTextClip(text, QString(ClipKind::URL)));
    if (m_services.copyURL)
        m_services.copyURL(link);
}

// While a share runs this only asks for the end: the state stays at cancelling until the worker
// answers through jobCancelled(), failed() or linkPublished(). Before a share has begun there is
// no worker, so the window ends at once.
void FileSharingWindow::cancelSharing()
{
    switch (m_state) {
    case State::archiving:
    case State::uploading:
    case State::publishing:
        // The worker sees it between its steps and removes what it made.
        m_job->cancelled = true;
        m_state = State::cancelling;
        m_timer->stop();
        m_cancel->setEnabled(false);
        return;
    case State::idle:
        finish(State::cancelled, QString::fromUtf8(kCanceledText));
        return;
    default:
        return;
    }
}

// The first ending wins and later ones are dropped, so finished is emitted once at most. Letting
// go of the Job here also means that closing the window afterwards cancels nothing.
void FileSharingWindow::finish(State state, const QString& text)
{
    if (m_state == State::done || m_state == State::failed || m_state == State::cancelled)
        return;
    m_state = state;
    m_timer->stop();
    m_job.reset();
    m_bar->hide();
    m_status->setText(text);
    m_cancel->hide();
    m_done->show();
    m_done->setFocus();
    Q_EMIT finished(state);
}
