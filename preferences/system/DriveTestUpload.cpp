/*
 * Runs one trial in two halves. start() checks the file on the caller's thread, reports Uploading
 * and hands runTrial to the thread pool; runTrial stores the file, then asks for a link until a
 * valid one comes, adding an Update to its promise as it goes. The watcher turns those results
 * into the updated signal, and refusals go out through report() as the same signal, so a receiver
 * follows one stream. The worker holds copies of the strings and the delay but a plain pointer to
 * the drive, which must outlive the worker, not just this object.
 */
#include "preferences/system/DriveTestUpload.h"

#include "foundation/vocabulary/DateFormats.h"
#include "platform/dates/DateFormatter.h"
#include "platform/drive/DriveShare.h"

#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <QTimeZone>
#include <QtConcurrent>

#include <sys/stat.h>

namespace {

const QString kNotSetUp =
    QStringLiteral("Sharing isn't set up: there is no drive to share files from.");

// Sleeps in slices so that a cancel is noticed within about 50 ms instead of after the whole
// delay. The time rounds up to whole slices: 120 ms takes three, 150 ms, and zero or less returns
// at once.
void sleepUnlessCanceled(QPromise<DriveTestUpload::Update>& promise, int milliseconds)
{
    for (int slept = 0; slept < milliseconds && !promise.isCanceled(); slept += 50)
        QThread::msleep(50);
}

void runTrial(QPromise<DriveTestUpload::Update>& promise, DriveShare* drive, QString source,
              QString folderName, int retryDelayMs)
{
    using Stage = DriveTestUpload::Stage;
    // A drive on a server reads its secrets from the keyring to answer this,
    // which may wait for the keyring to unlock: asked here, not on the GUI thread.
    if (!drive->isAvailable()) {
        promise.addResult(DriveTestUpload::Update{Stage::Failed, kNotSetUp, {}});
        return;
    }
    const QString fileName = QFileInfo(source).fileName();
    // The promise isn't consulted around the copy: a trial cancelled meanwhile still finishes this
    // step and stops at the check in the loop below.
    const DriveShare::StoredFile stored = drive->storeFile(source, folderName, fileName);
    if (!stored.isValid()) {
        qInfo().noquote() << QStringLiteral("Test upload failed: ") + stored.error;
        promise.addResult(DriveTestUpload::Update{
            Stage::Failed, QStringLiteral("Upload failed: ") + stored.error, {}});
        return;
    }
    promise.addResult(DriveTestUpload::Update{
        Stage::GeneratingLink, QStringLiteral("Generating public link..."), {}});
    QString error;
    for (int attempt = 1; attempt <= DriveTestUpload::kPublishAttempts; ++attempt) {
        if (promise.isCanceled())
            return;
        // Taken anew for each attempt, so the waits between attempts don't shorten the link's day.
        const QDateTime expiry =
            QDateTime::currentDateTimeUtc().addSecs(DriveTestUpload::kLinkLifetimeSeconds);
        const DriveShare::Link link = drive->publishLink(stored.fileUrl, expiry);
        if (link.isValid()) {
            promise.addResult(DriveTestUpload::Update{
                Stage::Published, link.link.toString(QUrl::FullyEncoded), link.link});
            return;
        }
        error = link.error;
        qInfo().noquote() << QStringLiteral("Publishing the test upload failed (attempt %1): %2")
                                 .arg(attempt)
                                 .arg(error);
        // There is no wait after the last attempt: five attempts make four waits, 8 seconds in all
        // with the default delay.
        if (attempt < DriveTestUpload::kPublishAttempts)
            sleepUnlessCanceled(promise, retryDelayMs);
    }
    promise.addResult(DriveTestUpload::Update{Stage::Failed,
                                              QStringLiteral("No link after %1 tries: %2")
                                                  .arg(DriveTestUpload::kPublishAttempts)
                                                  .arg(error),
                                              {}});
}

bool isRegularFile(const QString& path)
{
    // stat follows symbolic links, so a link to a regular file passes; a failing stat counts as
    // not regular.
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

DriveTestUpload::DriveTestUpload(DriveShare* drive, QObject* parent)
    : QObject(parent), m_drive(drive)
{
    // The watcher lives on this object's thread and reports through its event loop, which is what
    // brings the worker's results over.
    connect(&m_watcher, &QFutureWatcher<Update>::resultReadyAt, this,
            [this](int index) { Q_EMIT updated(m_watcher.resultAt(index)); });
}

DriveTestUpload::~DriveTestUpload()
{
    // Disconnected first, so nothing is emitted from a half-destroyed object. cancel() only asks
    // the worker to stop; nothing here waits for it.
    m_watcher.disconnect(this);
    m_watcher.cancel();
}

QString DriveTestUpload::refusal(const QString& sourcePath)
{
    // The first reason that applies wins, so an empty file that also can't be read is reported as
    // empty.
    const QFileInfo info(sourcePath);
    if (sourcePath.contains(QLatin1Char('\n')) || sourcePath.contains(QLatin1Char('\r')))
        return QStringLiteral("A file whose name has a line break can't be shared.");
    if (!info.exists())
        return QStringLiteral("The file isn't there any more.");
    // Not a FIFO, a socket or a device (reading one could block forever).
    if (!isRegularFile(sourcePath))
        return QStringLiteral("Only a regular file can be shared.");
    if (info.size() == 0)
        return QStringLiteral("The file is empty.");
    if (!info.isReadable())
        return QStringLiteral("The file can't be read.");
    return QString();
}

void DriveTestUpload::report(Stage stage, const QString& text, const QUrl& link)
{
    Q_EMIT updated(Update{stage, text, link});
}

void DriveTestUpload::start(const QString& sourcePath)
{
    if (isRunning()) {
        report(Stage::Failed, QStringLiteral("A test upload is already running."));
        return;
    }
    if (!m_drive) {
        report(Stage::Failed, kNotSetUp);
        return;
    }
    if (const QString why = refusal(sourcePath); !why.isEmpty()) {
        qInfo().noquote() << QStringLiteral("Test upload refused: ") + why;
        report(Stage::Failed, why);
        return;
    }
    // Sent before the worker is started, so it comes ahead of every result of the worker.
    report(Stage::Uploading, QStringLiteral("Uploading..."));
    const DateFormatter stamp(DateFormat::FolderStamp, DateFormatter::posixLocaleId(),
                              QTimeZone::systemTimeZone());
    // Formatted here and passed by value, so the folder carries the moment the trial began, not
    // the moment a pool thread became free.
    const QString folderName = stamp.format(QDateTime::currentDateTime());
    m_watcher.setFuture(
        QtConcurrent::run(runTrial, m_drive, sourcePath, folderName, m_retryDelayMs));
}
