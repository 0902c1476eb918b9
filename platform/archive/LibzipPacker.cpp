/*
 * Packs a file or a folder tree into a new zip archive through libzip. Packer::add sorts each path
 * into a link, a file or a folder, and addFolder calls add again for its entries. The first
 * failure leaves its text in error and returns false up through the recursion. Adding only
 * registers entries; file contents are read and the archive is written in zip_close. After the
 * archive is opened, every failure discards it and removes zipPath, and an empty result means
 * success.
 */
#include "platform/archive/LibzipPacker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>

namespace {

// Borrows the archive: packWithLibzip opens it and closes or discards it.
struct Packer {
    zip_t* archive = nullptr;
    QString error;

    // Reads the error kept in the archive handle, so it must be called before zip_discard.
    QString zipError() const { return QString::fromLocal8Bit(zip_strerror(archive)); }

    // Returns false so that a caller can store the message and leave in one statement.
    bool fail(const QString& text)
    {
        error = text;
        return false;
    }

    void setMode(zip_int64_t index, mode_t mode, const QFileInfo& info)
    {
        // Zip keeps Unix modes in the upper 16 bits of the attributes: a regular file with 0644 is
        // 0x81A4 and is stored as 0x81A40000.
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         zip_uint32_t(mode) << 16);
        zip_file_set_mtime(archive, zip_uint64_t(index),
                           time_t(info.lastModified().toSecsSinceEpoch()), 0);
    }

    bool addLink(const QString& path, const QString& name, const QFileInfo& info)
    {
        QByteArray target(4096, Qt::Uninitialized);
        // readlink adds no terminating zero, so length alone says where the target ends.
        const ssize_t length =
            ::readlink(QFile::encodeName(path).constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return fail(QStringLiteral("The link %1 cannot be read: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        // libzip frees the copy once the archive is written.
        void* copy = std::malloc(size_t(length) + 1);
        std::memcpy(copy, target.constData(), size_t(length));
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(length), 1);
        if (!source) {
            // No source was made to take over the copy, so it is still ours to free.
            std::free(copy);
            return fail(zipError());
        }
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes the source over only when the add succeeds. Freeing the source here
            // also frees the copy it owns.
            zip_source_free(source);
            return fail(zipError());
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The link type in the mode tells unpackers to recreate a link; without it the entry would
        // be a small file holding the target's path.
        setMode(index, S_IFLNK | 0777, info);
        return true;
    }

    bool addFile(const QString& path, const QString& name, const QFileInfo& info)
    {
        // Opened once now, so an unreadable file is named before anything is
        // written; libzip opens it again when it packs it.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1 cannot be read: %2").arg(path, probe.errorString()));
        probe.close();
        // Start 0 and length 0 mean the whole file.
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, 0);
        if (!source)
            return fail(QStringLiteral("%1 cannot be read: %2").arg(path, zipError()));
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return fail(zipError());
        }
        setMode(index, S_IFREG | filePermissions(path), info);
        return true;
    }

    static mode_t filePermissions(const QString& path)
    {
        struct stat status;
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return 0644;
        // Drops the file type, which callers add themselves, and keeps the setuid, setgid and
        // sticky bits: 0100755 becomes 0755.
        return status.st_mode & 07777;
    }

    bool addFolder(const QString& path, const QString& name, const QFileInfo& info)
    {
        // The folder gets an entry of its own, so an empty folder is packed too.
        const zip_int64_t index = zip_dir_add(archive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return fail(zipError());
        setMode(index, S_IFDIR | filePermissions(path), info);
        QDir folder(path);
        // An unreadable folder would list no entries and be packed as if it were empty. Execute
        // permission is needed to reach what is inside.
        if (!info.isReadable() || !info.isExecutable() || !folder.isReadable())
            return fail(QStringLiteral("The folder %1 cannot be read.").arg(path));
        // Hidden takes in dot files, and System takes in links whose target is missing.
        const QFileInfoList entries = folder.entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            // The folder's name already ends in a slash, so "docs/" and "a.txt" give "docs/a.txt".
            if (!add(entry.filePath(), name + entry.fileName(), false))
                return false;
        }
        return true;
    }

    bool add(const QString& path, const QString& name, bool top)
    {
        const QFileInfo info(path);
        // Tested before exists(), which follows links and would report one with a missing target
        // as gone. Links inside the tree are not followed, so a link back to a parent folder
        // cannot cause endless recursion.
        if (info.isSymLink() && !top)
            return addLink(path, name, info);
        if (!info.exists())
            return fail(QStringLiteral("%1 is not there any more.").arg(path));
        if (info.isDir())
            return addFolder(path, name + u'/', info);
        return addFile(path, name, info);
    }
};

using Options = ZipArchive::Options;

} // namespace

QString packWithLibzip(const QString& itemPath, const QString& zipPath,
                       const ZipArchive::Options& options)
{
    const QFileInfo item(itemPath);
    if (!item.exists())
        return QStringLiteral("%1 is not there.").arg(itemPath);
    int code = 0;
    Packer packer;
    // ZIP_EXCL refuses a path that already exists, so the removals further down do not hit an
    // archive that was there before.
    packer.archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!packer.archive) {
        // There is no archive handle to ask yet, so the message is built from the code.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QStringLiteral("The archive %1 cannot be made: %2")
                                 .arg(zipPath, QString::fromLocal8Bit(zip_error_strerror(&error)));
        zip_error_fini(&error);
        return text;
    }
    // The item's own name; a link given as the item names its target.
    QString name = item.fileName();
    // "/tmp/docs/" has an empty file name because of its trailing slash; the canonical path drops
    // the slash and gives "docs".
    if (name.isEmpty())
        name = QFileInfo(item.canonicalFilePath()).fileName();

    const Options* state = &options;
    // libzip takes plain function pointers, so the lambdas capture nothing and get options through
    // the state pointer. Options must therefore live until zip_close returns. The step of 0.01
    // limits reports to about one for each percent.
    if (options.progress)
        zip_register_progress_callback_with_state(
            packer.archive, 0.01,
            [](zip_t*, double done, void* data) {
                static_cast<const Options*>(data)->progress(done);
            },
            nullptr, const_cast<Options*>(state));
    if (options.cancelled)
        zip_register_cancel_callback_with_state(
            packer.archive,
            [](zip_t*, void* data) -> int {
                return static_cast<const Options*>(data)->cancelled() ? 1 : 0;
            },
            nullptr, const_cast<Options*>(state));

    if (!packer.add(itemPath, name, true)) {
        zip_discard(packer.archive);
        QFile::remove(zipPath);
        return packer.error;
    }
    // libzip calls the cancel callback only while zip_close runs, so a cancel during the adding is
    // noticed here.
    if (options.cancelled && options.cancelled()) {
        zip_discard(packer.archive);
        QFile::remove(zipPath);
        return QStringLiteral("Canceled.");
    }
    // A failed close leaves the archive open. The error can thus still be read, and the handle
    // must be discarded afterwards.
    if (zip_close(packer.archive) != 0) {
        const QString text = options.cancelled && options.cancelled() ? QStringLiteral("Canceled.")
                                                                      : packer.zipError();
        zip_discard(packer.archive);
        QFile::remove(zipPath);
        return text;
    }
    return QString();
}

// The archive module's entry point (see BackendModule).
extern "C" __attribute__((visibility("default"))) QString
tessarine_zip_pack(const QString& itemPath, const QString& zipPath,
                   const ZipArchive::Options& options)
{
    // C linkage keeps the symbol's name unmangled, so it can be looked up by that name.
    return packWithLibzip(itemPath, zipPath, options);
}
