/*
 * Deletes shared files on a schedule and keeps the stored list of links in step. Recording a link
 * appends its entry and starts a repeating timer; each tick hands the deletion to a worker, which
 * removes the file first and its entries after. One mutex guards each read, change and write-back
 * of the list; a second one, with a wait condition, guards the count of worker runs that the
 * destructor waits for. The table of timers has no lock, so scheduling belongs on the object's own
 * thread.
 */
#include "foundation/utilities/SharedLinkExpiry.h"

#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/drive/DriveShare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <limits>

SharedLinkExpiry::SharedLinkExpiry(Settings& settings, QString sharedFilesFolder, QObject* parent)
    : QObject(parent), m_settings(settings), m_sharedFilesFolder(std::move(sharedFilesFolder))
{}

SharedLinkExpiry::~SharedLinkExpiry()
{
    // The timers die with this object; a deletion already handed to a
    // worker still uses it, so wait for that to end.
    QMutexLocker lock(&m_runsLock);
    // Tested in a loop because a wait can also wake while runs are left.
    while (m_runs > 0)
        m_runsEnded.wait(&m_runsLock);
}

void SharedLinkExpiry::scheduleSharedFileExpiry(const QUrl& fileUrl, qint64 seconds)
{
    const QString name = fileUrl.toString(QUrl::FullyEncoded);
    if (QTimer* earlier = m_activities.take(name))
        earlier->deleteLater();
    auto* timer = new QTimer(this);
    // Clamped in seconds before the multiplication, so the milliseconds fit the int that QTimer
    // takes: 2,147,483 s becomes 2,147,483,000. Negative seconds count as zero.
    const qint64 ms = std::clamp<qint64>(seconds, 0, std::numeric_limits<int>::max() / 1000) * 1000;
    timer->setInterval(int(ms));
    timer->setTimerType(Qt::VeryCoarseTimer);
    connect(timer, &QTimer::timeout, this, [this, fileUrl] { deleteSharedFileSoon(fileUrl); });
    m_activities.insert(name, timer);
    timer->start();
}

void SharedLinkExpiry::deleteSharedFileSoon(const QUrl& fileUrl)
{
    {
        QMutexLocker lock(&m_runsLock);
        // Counted before the hand-over; if the worker did it, the destructor could see zero while
        // a run is still queued.
        ++m_runs;
    }
    Dispatch::global([this, fileUrl] {
        deleteSharedFile(fileUrl);
        // Waking under the lock keeps the wait condition alive, as the destructor cannot leave its
        // wait until the lock is free.
        QMutexLocker lock(&m_runsLock);
        if (--m_runs == 0)
            m_runsEnded.wakeAll();
    });
}

QStringList SharedLinkExpiry::scheduledActivities() const
{
    QStringList names;
    // The keys are full URLs, so two files of the same name in different folders give that name
    // twice. The hash has no fixed order, hence the sort.
    for (auto it = m_activities.cbegin(); it != m_activities.cend(); ++it)
        names.append(QUrl(it.key()).fileName());
    names.sort();
    return names;
}

void SharedLinkExpiry::recordSharedLink(const QUrl& fileUrl, const QDateTime& expirationDate)
{
    // Listed before it is scheduled, so the entry is there when the deletion looks for it.
    listSharedLink(fileUrl, expirationDate);
    // At least a second: the activity repeats until the file is gone.
    scheduleSharedFileExpiry(
        fileUrl, std::max<qint64>(1, QDateTime::currentDateTime().secsTo(expirationDate)));
}

void SharedLinkExpiry::listSharedLink(const QUrl& fileUrl, const QDateTime& expirationDate)
{
    QMutexLocker lock(&m_listLock);
    const QVariant stored = m_settings.object(DefaultsKey::QzSharedLink);
    QVariantList entries;
    if (stored.typeId() == QMetaType::QVariantList)
        entries = stored.toList();
    entries.append(QVariantMap{
        {QStringLiteral("URL"), fileUrl.toString(QUrl::FullyEncoded)},
        {QStringLiteral("ExpirationDate"), expirationDate},
    });
    m_settings.setArray(DefaultsKey::QzSharedLink, entries);
    m_settings.synchronize();
}

void SharedLinkExpiry::forgetSharedLink(const QUrl& fileUrl)
{
    forgetEntries(fileUrl, {});
}

// Fills reason on every refusal, so the pointer must not be null.
bool SharedLinkExpiry::isDeletablePath(const QString& path, QString* reason) const
{
    const QString folder = QFileInfo(m_sharedFilesFolder).canonicalFilePath();
    // An empty folder has to stop here: the prefix tested below would shrink to "/" and fit any
    // absolute path.
    if (m_sharedFilesFolder.isEmpty() || folder.isEmpty()) {
        *reason = QStringLiteral("there is no shared-files folder");
        return false;
    }
    const QFileInfo info(path);
    if (info.isSymLink()) {
        *reason = QStringLiteral("%1 is a symbolic link").arg(path);
        return false;
    }
    // The folder holding the file, resolved; the file itself is not followed.
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString resolved = QDir(parent).filePath(info.fileName());
    // The added slash keeps siblings out: with the folder /s/shared, /s/shared2/a fails. The
    // folder itself fails as well, having no slash after it. The dot names are tested separately
    // because "/s/shared/.." would pass as a prefix.
    if (parent.isEmpty() || !resolved.startsWith(folder + u'/') || info.fileName() == u".." ||
        info.fileName() == u".") {
        *reason = QStringLiteral("%1 is not inside the shared-files folder").arg(path);
        return false;
    }
    return true;
}

void SharedLinkExpiry::deleteSharedFile(const QUrl& fileUrl, const Completion& completion)
{
    if (m_drive && m_drive->holdsStoredFile(fileUrl)) {
        // Outside the list's lock: a server may take its time.
        const QString error = m_drive->removeStoredFile(fileUrl);
        // On an error the entry stays listed, so a later run can try again.
        if (!error.isEmpty()) {
            qWarning("error in remove file:%s", qPrintable(error));
            return;
        }
        forgetEntries(fileUrl, completion);
        return;
    }
    QMutexLocker lock(&m_listLock);
    const QString path = fileUrl.toLocalFile();
    const QFileInfo info(path);
    if (!fileUrl.isLocalFile() || path.isEmpty()) {
        qWarning("error in remove file:%s is not a local file", qPrintable(fileUrl.toString()));
        return;
    }
    // exists() follows links and is false for a dangling one, so isSymLink() brings that to the
    // check, which refuses it. A file already gone skips to the removal of its entries.
    if (info.exists() || info.isSymLink()) {
        QString reason;
        if (!isDeletablePath(path, &reason)) {
            qWarning("error in remove file:%s", qPrintable(reason));
            return;
        }
        bool removed = false;
        QString error;
        if (info.isDir()) {
            removed = QDir(path).removeRecursively();
            error = QStringLiteral("cannot remove the folder");
        } else {
            QFile file(path);
            removed = file.remove();
            error = file.errorString();
        }
        if (!removed) {
            qWarning("error in remove file:%s", qPrintable(error));
            return;
        }
    }

    // forgetEntries() locks the same mutex, which is not recursive, so keeping it here would
    // deadlock.
    lock.unlock();
    forgetEntries(fileUrl, completion);
}

void SharedLinkExpiry::forgetEntries(const QUrl& fileUrl, const Completion& completion)
{
    QMutexLocker lock(&m_listLock);
    const QString urlString = fileUrl.toString(QUrl::FullyEncoded);
    const QVariant stored = m_settings.object(DefaultsKey::QzSharedLink);
    QVariantList entries;
    if (stored.typeId() == QMetaType::QVariantList)
        entries = stored.toList();
    QVariantList kept;
    for (const QVariant& entry : entries) {
        const QVariant url = entry.toMap().value(QStringLiteral("URL"));
        // Comparing parsed URLs also finds an entry encoded differently, such as a plain space
        // against "%20". Entries of another shape are kept.
        if (entry.typeId() == QMetaType::QVariantMap && url.typeId() == QMetaType::QString &&
            (url.toString() == urlString || QUrl(url.toString()) == fileUrl))
            continue;
        kept.append(entry);
    }
    m_settings.setArray(DefaultsKey::QzSharedLink, kept);
    m_settings.synchronize();
    // Released first, so the completion may call back into this class.
    lock.unlock();
    if (completion)
        completion(QString::fromLatin1(kFinished));
}
