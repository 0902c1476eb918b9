/*
 * Copies stored files into a subfolder of m_folder and derives their links from that path. Store,
 * remove and link requests are logged in m_calls before their outcome is decided, so failed ones
 * appear too. m_mutex guards the log, the availability and the planned errors against use from
 * several threads; m_folder is const and is read without it.
 */
#include "FakeDriveShare.h"

#include <QDir>
#include <QFile>
#include <QThread>

FakeDriveShare::FakeDriveShare(QString folder) : m_folder(std::move(folder))
{
    QDir().mkpath(m_folder);
}

bool FakeDriveShare::isAvailable() const
{
    QMutexLocker lock(&m_mutex);
    m_availabilityThreads.append(QThread::currentThread());
    return m_available;
}

QList<QThread*> FakeDriveShare::availabilityThreads() const
{
    QMutexLocker lock(&m_mutex);
    return m_availabilityThreads;
}

DriveShare::StoredFile FakeDriveShare::storeFile(const QString& sourcePath,
                                                 const QString& folderName, const QString& fileName,
                                                 const Transfer& transfer)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("store %1/%2").arg(folderName, fileName));
    if (!m_storeError.isEmpty())
        return {QUrl(), m_storeError};
    const QString folder = m_folder + QLatin1Char('/') + folderName;
    QDir().mkpath(folder);
    const QString target = folder + QLatin1Char('/') + fileName;
    // QFile::copy() does not overwrite, so storing the same name again needs the old copy gone.
    QFile::remove(target);
    if (!QFile::copy(sourcePath, target))
        return {QUrl(), QStringLiteral("cannot copy %1").arg(sourcePath)};
    // Runs with m_mutex held, and QMutex is not recursive: a callback that calls a locking method
    // of this object deadlocks.
    if (transfer.progress)
        transfer.progress(100);
    return {QUrl::fromLocalFile(target), QString()};
}

bool FakeDriveShare::holdsStoredFile(const QUrl& storedFile) const
{
    // The trailing slash keeps siblings out: with the folder /tmp/drive, /tmp/drive2/a.txt does
    // not match.
    return storedFile.isLocalFile() &&
           storedFile.toLocalFile().startsWith(m_folder + QLatin1Char('/'));
}

QString FakeDriveShare::removeStoredFile(const QUrl& storedFile)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("remove %1").arg(storedFile.toString(QUrl::FullyEncoded)));
    const QString path = storedFile.toLocalFile();
    if (QFile::exists(path) && !QFile::remove(path))
        return QStringLiteral("cannot remove %1").arg(path);
    return QString();
}

DriveShare::Link FakeDriveShare::publishLink(const QUrl& storedFile,
                                             const QDateTime& expirationDate)
{
    QMutexLocker lock(&m_mutex);
    // Both values go into one arg() call, which substitutes in a single pass, so a "%20" in the
    // encoded URL is not mistaken for a place marker.
    m_calls.append(
        QStringLiteral("link %1 %2")
            .arg(storedFile.toString(QUrl::FullyEncoded), expirationDate.toString(Qt::ISODate)));
    // After failNextLinks(2, error), two calls return the error and the third a link.
    if (m_failingLinks > 0) {
        --m_failingLinks;
        return {QUrl(), m_linkError};
    }
    return {linkFor(storedFile), QString()};
}

void FakeDriveShare::setAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_available = available;
}

void FakeDriveShare::setStoreError(const QString& error)
{
    QMutexLocker lock(&m_mutex);
    m_storeError = error;
}

void FakeDriveShare::failNextLinks(int n, const QString& error)
{
    QMutexLocker lock(&m_mutex);
    m_failingLinks = n;
    m_linkError = error;
}

QStringList FakeDriveShare::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QUrl FakeDriveShare::linkFor(const QUrl& storedFile)
{
    // The parts are counted from the end: /tmp/drive/Inbox/a.txt gives "Inbox" and "a.txt".
    const QString path = storedFile.toLocalFile();
    return QUrl(
        QStringLiteral("https://drive.example/s/%1/%2")
            .arg(path.section(QLatin1Char('/'), -2, -2), path.section(QLatin1Char('/'), -1)));
}
