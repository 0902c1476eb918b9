#pragma once

#include "StoreTestFixture.h"

#include "store/folders/GuiThreadHandOff.h"

#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <ostream>

// Readable test failures for Qt strings.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

// A store in a folder of its own (StoreTestFixture) plus what the folder
// tests need: rows written exactly as given (null and empty strings, dates
// with milliseconds, clips without data), an independent reader and writer
// of property lists (Python's plistlib), and small folder helpers.
class FolderTest : public StoreTestFixture {
protected:
    void TearDown() override;

    // A clip set row as given (created at `created`).
    ClipSet addSet(const QString& name, const QDateTime& created,
                   const QString& recordName = QString());
    // A clip row; data none: a clip without a data dictionary.
    Clip addClip(const ClipSet& set, Clip clip, const std::optional<ClipDictionary>& data);
    // A text clip created at that moment, with the usual fields.
    Clip addTextClip(const ClipSet& set, const QString& text, const QDateTime& created);

    static QDateTime at(const QString& isoUtc); // "2024-03-05T14:07:09.250Z"

    // Python's view of one property-list file: key -> [type, value, ...].
    QJsonObject describe(const QString& path);
    // Writes files with Python; items are {"path", "dict", "fmt"}.
    void pythonWrite(const QJsonArray& items);

    // Runs work on a worker thread with a hand-off to this (GUI) thread, and
    // spins the event loop until it has ended. False on a time-out.
    bool runOnWorker(const std::function<void(GuiThreadHandOff&)>& work, int timeoutMs = 60000);

    // Runs until the predicate holds (the event loop spins meanwhile).
    bool settle(const std::function<bool()>& predicate, int timeoutMs = 20000);

    static QStringList filesIn(const QString& folder);
    static QByteArray fileBytes(const QString& path);
    // Every file under a folder, relative path -> bytes.
    static QMap<QString, QByteArray> tree(const QString& folder);

    QString scratch(const QString& name) const { return folder.filePath(name); }
};

// {"$date": "..."} etc. for the Python writer.
QJsonObject jsonDate(const QString& isoUtc);
QJsonObject jsonData(const QByteArray& bytes);
QJsonObject jsonArchive(const QJsonObject& entries, const QString& classname = "NSDictionary",
                        const QString& fmt = "binary");
