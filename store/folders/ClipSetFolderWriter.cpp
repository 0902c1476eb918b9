/*
 * Writes each clip set as a folder with one clip-set file and numbered clip files. write() runs on
 * the calling thread: it picks the folder name, encodes each file as an XML property list and
 * hands the bytes to FileWriters, whose pool threads put them on disk. Both sides share a byte
 * count and a failure text under one mutex; after a failed write the next hand-over returns false,
 * which ends the run. The number of clips written is known only after finish() has waited for the
 * queue.
 */
#include "store/folders/ClipSetFolderWriter.h"

#include "platform/plist/PropertyList.h"
#include "store/folders/ClipSetFolderNames.h"
#include "store/model/Clip.h"
#include "store/model/ClipSet.h"
#include "store/persistence/ClipStoreReader.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QSaveFile>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

bool writeFile(const QString& path, const QByteArray& contents, QString* error)
{
    // QSaveFile writes to a temporary file and commit() renames it to path, so a failed write
    // leaves no half-written file under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() ||
        !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The threads that write the encoded files, with a bound on what waits to
// be written. The first failure stops everything queued after it.
class FileWriters {
public:
    FileWriters(int threads, qint64 maxBytes) : m_maxBytes(maxBytes)
    {
        m_pool.setMaxThreadCount(std::max(1, threads));
        m_pool.setExpiryTimeout(-1);
    }
    // Tasks use the mutex and counters, which would be destroyed before m_pool because members go
    // in reverse order. The tasks must have ended before that starts.
    ~FileWriters() { m_pool.waitForDone(); }

    // False once a write has failed.
    bool write(QString path, QByteArray contents, bool clipFile)
    {
        const qint64 bytes = contents.size();
        {
            QMutexLocker locker(&m_mutex);
            // Blocks the encoding thread while too much is queued. Testing m_bytes > 0 lets a file
            // larger than the whole bound through once nothing else is pending: with a bound of
            // 100, a file of 150 waits for zero and then goes alone, where it would otherwise wait
            // for ever.
            while (m_failure.isEmpty() && m_bytes > 0 && m_bytes + bytes > m_maxBytes)
                m_changed.wait(&m_mutex);
            if (!m_failure.isEmpty())
                return false;
            m_bytes += bytes;
        }
        m_pool.start(
            [this, path = std::move(path), contents = std::move(contents), bytes, clipFile] {
                QString error;
                bool failedBefore = false;
                {
                    QMutexLocker locker(&m_mutex);
                    failedBefore = !m_failure.isEmpty();
                }
                const bool written = !failedBefore && writeFile(path, contents, &error);
                QMutexLocker locker(&m_mutex);
                m_bytes -= bytes;
                // A written clip-set file also reaches the else branch, but its error is empty, so
                // m_failure stays empty. A skipped task can't replace the first failure, because
                // m_failure is already set.
                if (written && clipFile)
                    ++m_written;
                else if (m_failure.isEmpty())
                    m_failure = error;
                m_changed.wakeAll();
            });
        return true;
    }

    // Waits for every queued file; the first failure, if any, and the
    // number of clip files written.
    QString finish(int* written)
    {
        // Must come before the lock: each task needs the mutex to finish, so waiting while holding
        // it would never end.
        m_pool.waitForDone();
        QMutexLocker locker(&m_mutex);
        *written = m_written;
        m_written = 0;
        return m_failure;
    }

private:
    QThreadPool m_pool;
    QMutex m_mutex;
    QWaitCondition m_changed;
    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    int m_written = 0;
    QString m_failure;
};

} // namespace

ClipSetFolderWriter::ClipSetFolderWriter(ClipStoreReader& reader, const std::atomic_bool* cancelled)
    : ClipSetFolderWriter(reader, Options(), cancelled)
{}

// Keeps the reader by reference and the flag by pointer, so both must outlive this object's use.
// With a null flag a run can't be cancelled.
ClipSetFolderWriter::ClipSetFolderWriter(ClipStoreReader& reader, Options options,
                                         const std::atomic_bool* cancelled)
    : m_reader(reader), m_options(options), m_cancelled(cancelled)
{}

ClipSetFolderWriteReport ClipSetFolderWriter::write(const std::vector<ClipSet>& clipSets,
                                                    const QString& runFolder)
{
    ClipSetFolderWriteReport report;
    ClipSetFolderNames folderNames;
    FileWriters writers(m_options.writerThreads, m_options.maxBytesInFlight);
    auto cancelled = [this] { return m_cancelled && m_cancelled->load(); };
    // A write failure takes precedence over the reason passed in. An empty reason is passed after
    // write() returned false, when finish() supplies the text.
    auto stop = [&](const QString& failure) {
        int written = 0;
        const QString writeFailure = writers.finish(&written);
        report.clips += written;
        report.failure = writeFailure.isEmpty() ? failure : writeFailure;
        qWarning().noquote() << report.failure;
        return report;
    };

    for (const ClipSet& clipSet : clipSets) {
        if (cancelled())
            return stop(QStringLiteral("cancelled"));
        const QString folderName = folderNames.folderFor(clipSet.name);
        const QString folder = runFolder + QLatin1Char('/') + folderName;
        if (!QDir().mkpath(folder))
            return stop(QStringLiteral("cannot create the folder %1").arg(folder));

        QString error;
        const QByteArray clipSetFile =
            PropertyList::toXml(ClipSetFolderFormat::clipSetDictionary(clipSet), &error);
        if (clipSetFile.isEmpty())
            return stop(QStringLiteral("the clip set \"%1\" can't be written: %2")
                            .arg(clipSet.name, error));
        if (!writers.write(folder + QLatin1Char('/') +
                               ClipSetFolderFormat::clipSetFileName(folderName),
                           clipSetFile, false))
            return stop(QString());

        // Only clips that get a file use up a number. If the second of three clips is refused, the
        // first and third get 0 and 1, without a gap.
        int number = 0;
        bool writing = true;
        const bool read = m_reader.forEachClip(
            clipSet.id(), ClipOrder::newestFirst,
            [&](const Clip& clip) {
                if (cancelled())
                    return writing = false;
                if (!clip.hasDataDictionary()) {
                    ++report.clipsWithoutData;
                    return true;
                }
                const QByteArray archive = clip.dataDictionary();
                QString problem;
                QByteArray contents;
                if (archive.isNull())
                    problem = QStringLiteral("its data can no longer be read from the store");
                else
                    contents = PropertyList::toXml(ClipSetFolderFormat::clipDictionary(
                                                       clip, archive, clipSet.name, m_options.keys),
                                                   &problem);
                if (contents.isEmpty()) {
                    // The clip gets no file and no number.
                    ++report.clipsRefused;
                    report.problems.append(
                        QStringLiteral("%1: a clip of %2 can't be written: %3")
                            .arg(folderName, clip.createdDate.toString(Qt::ISODate), problem));
                    qWarning().noquote() << report.problems.constLast();
                    return true;
                }
                writing = writers.write(folder + QLatin1Char('/') +
                                            ClipSetFolderFormat::clipFileName(number),
                                        std::move(contents), true);
                ++number;
                return writing;
            },
            &error);
        // Cancelling also sets writing to false, so it is tested first; otherwise stop() would get
        // an empty reason. The store's answer comes last, so that a stop asked for by the callback
        // is not reported as a read error.
        if (cancelled())
            return stop(QStringLiteral("cancelled"));
        if (!writing)
            return stop(QString());
        if (!read)
            return stop(QStringLiteral("the clips of \"%1\" can't be read from the store: %2")
                            .arg(clipSet.name, error));
        // Counts a set once its files are all queued; some may not be on disk yet.
        ++report.clipSets;
    }
    int written = 0;
    const QString failure = writers.finish(&written);
    report.clips += written;
    if (!failure.isEmpty()) {
        report.failure = failure;
        qWarning().noquote() << failure;
        return report;
    }
    report.completed = true;
    return report;
}
