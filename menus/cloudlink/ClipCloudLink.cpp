/*
 * Takes one clip through a chain of steps to a shared link. saveToCloud writes the temporary file
 * and starts the run; copyFileToDrive and requestCloudLink each put one drive call on the pool,
 * and its answer comes back to this object's thread as a queued call to fileStored or
 * linkAnswered. From there the run goes on to storeCloudLink, back to requestCloudLink after a
 * pause, or to fail. Success and failure both finish in end, which removes the temporary file,
 * lowers m_running and emits runFinished.
 */
#include "menus/cloudlink/ClipCloudLink.h"

#include "foundation/utilities/AlertHelpers.h"
#include "foundation/utilities/SharedLinkExpiry.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/actions/ActionUsage.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "platform/drive/DriveShare.h"
#include "store/controller/ClipWriter.h"
#include "store/model/SystemClip.h"

#include <QFileInfo>
#include <QVariant>

// The pending calls hold the run by shared pointer, so it lives until the last step lets go of it.
// A worker writes stored or link, and this object's thread reads it only after the queued call
// arrives, so the two threads take turns.
struct ClipCloudLink::Run {
    QString sourcePath;
    QString folderName;
    QString fileName;
    DriveShare::StoredFile stored;
    DriveShare::Link link;
    QDateTime expirationDate;
    int attempts = 0;
};

ClipCloudLink::ClipCloudLink(const ClipCloudLinkServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    // At most two drive calls run at once. A third waits in the pool's queue, though its run
    // already counts in m_running.
    m_pool.setMaxThreadCount(2);
}

ClipCloudLink::~ClipCloudLink()
{
    // The workers use this object to post their answers, so it must outlast them. Answers still
    // queued after the wait are dropped with the object.
    m_pool.waitForDone();
}

void ClipCloudLink::notSetUp()
{
    qWarning("No drive for shared files is set up: no link is made");
    m_services.alert.showInformation(
        QStringLiteral("Sharing isn't set up"),
        QStringLiteral("No drive for shared files is set up on this computer, so no link can "
                       "be made for this clip."));
}

bool ClipCloudLink::saveToCloud(const Content& content)
{
    DriveShare* drive = m_services.drive;
    if (!drive || !drive->isAvailable()) {
        notSetUp();
        return false;
    }
    // isImage alone decides which content counts: a null picture is not replaced by the text.
    if (content.isImage ? content.image.isNull() : content.text.isEmpty()) {
        qWarning("Nothing to share: the clip has no %s", content.isImage ? "picture" : "text");
        return false;
    }
    // A file of this run's own, holding exactly this clip.
    const QString path = content.isImage
                             ? m_services.temporaryFiles.writeTempImageFile(content.image)
                             : m_services.temporaryFiles.writeTempTextFile(content.text);
    if (path.isEmpty())
        return false;

    auto run = std::make_shared<Run>();
    run->sourcePath = path;
    run->fileName = QFileInfo(path).fileName();
    run->folderName =
        DateFormatter(QString::fromLatin1(kFolderPattern)).format(QDateTime::currentDateTime());
    // From here on each path has to reach end, or runningCount would stay too high.
    ++m_running;
    copyFileToDrive(run);
    return true;
}

void ClipCloudLink::copyFileToDrive(const std::shared_ptr<Run>& run)
{
    DriveShare* drive = m_services.drive;
    m_pool.start([this, drive, run] {
        run->stored = drive->storeFile(run->sourcePath, run->folderName, run->fileName);
        QMetaObject::invokeMethod(
            this, [this, run] { fileStored(run); }, Qt::QueuedConnection);
    });
}

void ClipCloudLink::fileStored(const std::shared_ptr<Run>& run)
{
    if (!run->stored.isValid()) {
        qWarning("Error in Moving item: %s", qPrintable(run->stored.error));
        fail(run, QStringLiteral("The clip could not be copied to the shared drive: %1")
                      .arg(run->stored.error));
        return;
    }
    // The file is in the drive: the action has been used, whatever the link
    // does next.
    incrementActionUsedCount(m_services.settings);
    requestCloudLink(run);
}

void ClipCloudLink::requestCloudLink(const std::shared_ptr<Run>& run)
{
    DriveShare* drive = m_services.drive;
    ++run->attempts;
    // Set anew for each attempt, so a link made on the third try still gets its full 86400
    // seconds, counted from the start of that try.
    run->expirationDate = QDateTime::currentDateTime().addSecs(kLinkLifetimeSeconds);
    m_pool.start([this, drive, run] {
        run->link = drive->publishLink(run->stored.fileUrl, run->expirationDate);
        QMetaObject::invokeMethod(
            this, [this, run] { linkAnswered(run); }, Qt::QueuedConnection);
    });
}

void ClipCloudLink::linkAnswered(const std::shared_ptr<Run>& run)
{
    if (run->link.isValid()) {
        storeCloudLink(run);
        return;
    }
    qWarning("exception is called: ");
    qWarning("Error %s", qPrintable(run->link.error));
    // The count rises before each request: failures one to four lead to another try, and the
    // fifth, with attempts at 5, ends the run.
    if (run->attempts >= kMaxLinkAttempts) {
        fail(run, QStringLiteral("No link could be made for the clip after %1 attempts: %2")
                      .arg(run->attempts)
                      .arg(run->link.error));
        return;
    }
    Dispatch::mainAfter(m_retryDelay, this, [this, run] { requestCloudLink(run); });
}

void ClipCloudLink::storeCloudLink(const std::shared_ptr<Run>& run)
{
    // Listed first, so the shared copy is deleted when the link expires even
    // if the program stops right now.
    if (m_services.expiry) {
        m_services.expiry->recordSharedLink(run->stored.fileUrl, run->expirationDate);
    } else {
        // The list is read, extended and written back whole, so the earlier entries stay in it.
        QVariantList entries = m_services.settings.arrayForKey(DefaultsKey::QzSharedLink);
        entries.append(QVariantMap{
            {QStringLiteral("URL"), run->stored.fileUrl.toString(QUrl::FullyEncoded)},
            {QStringLiteral("ExpirationDate"), run->expirationDate},
        });
        m_services.settings.setArray(DefaultsKey::QzSharedLink, entries);
        m_services.settings.synchronize();
    }

    const QString link = run->link.link.toString(QUrl::FullyEncoded);
    m_services.store.addClip(newHistoryTextClip(link, QString(ClipKind::URL)));
    end(run, true);
}

void ClipCloudLink::fail(const std::shared_ptr<Run>& run, const QString& message)
{
    // The run is closed before the alert, so the temporary file has been dealt with and
    // runFinished is out however long the alert stays up.
    end(run, false);
    showAlert(m_services.alert, QStringLiteral("Error"), message);
}

void ClipCloudLink::end(const std::shared_ptr<Run>& run, bool succeeded)
{
    // The drive holds its own copy now; ours was only the way there.
    m_services.temporaryFiles.remove(run->sourcePath);
    // Lowered before the signal, so a listener that asks for runningCount no longer finds this run
    // in it.
    --m_running;
    Q_EMIT runFinished(succeeded, succeeded ? run->link.link : QUrl());
}
