#pragma once

#include <QString>

#include <functional>
#include <memory>

class Alert;
class ClipStoreReader;
class StoreConnection;

// Owns the store file "Tessarine.sqlite" in a folder of its own and the one
// read-write connection to it, which belongs to the GUI thread (every write
// of the store happens there, but for the archives of large copies staged
// by workers: StagedArchives). Workers open read-only connections with
// openReader().
//
// When the store can't be opened (the file is not a store, it is damaged,
// its schema is unknown) the whole folder is moved aside, beside itself,
// under its own name followed by the application's version ("Store3.1";
// "Store3.1-2" and so on when an earlier rescue holds that name: no rescue
// is ever deleted), and the failure handler tells the user and quits.
class StoreDatabase {
public:
    // storeFolder: the folder that holds the store and nothing else.
    // versionString: the application's short version; "V2021" when empty.
    // onUnrecoverableFailure: shows "There is something wrong. Please
    // re-launch the app" and quits (tests pass their own).
    StoreDatabase(QString storeFolder, QString versionString,
                  std::function<void()> onUnrecoverableFailure);
    ~StoreDatabase();
    StoreDatabase(const StoreDatabase&) = delete;
    StoreDatabase& operator=(const StoreDatabase&) = delete;

    // $XDG_DATA_HOME/Tessarine/Store
    static QString defaultStoreFolder();
    // The handler the application passes: brings the application to the
    // front, shows "Error" / "There is something wrong. Please re-launch the
    // app" with one "OK" button and, once it is closed, quits with exit code
    // 1 (also when the event loop has not started yet).
    static std::function<void()> alertAndQuit(Alert& alert);
    static QString storeFileName() { return QStringLiteral("Tessarine.sqlite"); }

    QString storeFolder() const { return m_folder; }
    QString storeFilePath() const;

    // The read-write connection, opened on first use; null once loading
    // has failed.
    StoreConnection* persistentContainer();
    std::shared_ptr<StoreConnection> sharedConnection();
    bool loadFailed() const { return m_failed; }

    // Every store operation commits its own transaction, so nothing ever
    // waits here to be saved; kept for the callers that save at moments of
    // their own (the application resigning active).
    void saveContext();

    // A read-only connection for a worker thread; null (with the reason)
    // when the store can't be read.
    std::unique_ptr<ClipStoreReader> openReader(QString* error = nullptr) const;

    // The name the store folder gets when it is moved aside now.
    QString asidePath() const;

private:
    void load();
    void handleStoreLoadError(const QString& error, bool fileDamaged);

    QString m_folder;
    QString m_version;
    std::function<void()> m_onUnrecoverableFailure;
    std::shared_ptr<StoreConnection> m_connection;
    bool m_loaded = false;
    bool m_failed = false;
};
