#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

// A file attached to a record field. To save one, give the bytes (held in
// memory: nothing touches the disk on the caller's thread) or name a file of
// yours, read whole when the save runs (a file that is gone by then fails
// that record with "asset file not found"). A fetched record's assets are
// private files (0600, in a private 0700 folder), written off the GUI thread
// and removed once the last copy of the asset is gone: read them while you
// hold the record.
class CloudAsset {
public:
    CloudAsset() = default;
    // An asset of a file the caller owns; the caller removes it.
    explicit CloudAsset(const QString& filePath);
    explicit CloudAsset(const QUrl& fileUrl) : CloudAsset(fileUrl.toLocalFile()) {}

    // An asset of these bytes. Asking for its file writes them to a private
    // file then, removed with the last copy of the asset.
    static CloudAsset withBytes(const QByteArray& bytes);
    // The bytes in a new private file now (a worker's job for large data);
    // null with the reason in *error when the file can't be written.
    static CloudAsset inPrivateFile(const QByteArray& bytes, QString* error = nullptr);

    bool isNull() const { return !m_state; }
    // The asset's file; for bytes in memory, written on this first call.
    // Empty when there is none or it can't be written.
    QString filePath() const;
    QUrl fileUrl() const { return QUrl::fromLocalFile(filePath()); }
    // Whether the bytes are in memory (then readAll() does no I/O).
    bool holdsBytes() const;

    // The whole content; a null array with the reason in *error when it
    // can't be read.
    QByteArray readAll(QString* error = nullptr) const;

    // The same asset: one made from the other, the same file, or equal bytes
    // in memory.
    friend bool operator==(const CloudAsset& a, const CloudAsset& b);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
