#pragma once

#include "CloudTestWorld.h"
#include "StoreServices.h"

#include "sync/coordinator/CloudSyncCoordinator.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>

class CloudService;

// What a side holds: per set name, the sorted texts of its clips, one line
// per set ("History: a,b"), sets sorted by name.
using Picture = QStringList;

QString pictureLine(const QString& set, QStringList texts);
// The picture of these sets ("History" and "Favorites" are added, empty).
Picture picture(std::map<QString, QStringList> sets);
// The server's records of the app zone as the same picture.
Picture serverPicture(const std::shared_ptr<CloudDatabase>& database);

// One machine of a sync test: its own home (settings and store), its own
// cloud service on the shared account, and a coordinator while sync runs.
class SyncMachine {
public:
    SyncMachine(const QString& name, const CloudTestWorld::Account& account);
    ~SyncMachine();

    void startSync();
    void stopSync();
    // The program quits and starts again (sync on when it was).
    void restart();
    // The sync settings name another store: sync, when on, stops and starts
    // again on it at once, as the program does.
    void useAccount(const CloudTestWorld::Account& account);
    // Nothing on its way: the first fetch done, no fetch or send running.
    bool settled() const;

    Picture picture();
    Clip clipWithText(const QString& text);
    ClipStore& store() { return *services.store; }
    // The machine's cloud service (a test may set its backend before sync
    // starts).
    CloudService& service() { return *m_service; }
    QString name() const { return m_name; }

    StoreServices services;
    std::shared_ptr<CloudSyncCoordinator> sync;
    // Pushes the machine's cloud service delivered.
    int pushes = 0;

private:
    QString m_name;
    void listenToPushes();

    QTemporaryDir m_home;
    std::unique_ptr<CloudService> m_service;
    QObject m_context;
};
