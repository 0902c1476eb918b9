#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QEventLoop;

// Makes sure only one copy of the application runs in the user's session by
// owning the well-known bus name com.corvalstone.Tessarine on the session
// bus. The bus hands the name to exactly one of several processes asking at
// the same moment, and frees it when the owner exits, however it exits.
// Without a session bus, a lock file in the runtime folder does the same job.
//
// A copy keeps the name while it quits, until it has ended (its store is
// closed last), and from the moment it begins to quit it owns the name
// followed by ".Quitting" too. A copy started meanwhile (the user starting
// the program again right after quitting it) waits for the quitting one to
// end, as it waits for one whose process has ended before the bus has freed
// its name, and then runs; only a copy that runs on makes it stop.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBusName = "com.corvalstone.Tessarine";
    // How long a starting copy waits for a quitting one to end, unless set.
    static constexpr int kQuittingWaitMs = 60000;

    enum class Outcome {
        Primary,        // this process owns the name; go on
        AlreadyRunning, // another process owns it; this one should stop
    };

    explicit SingleInstance(const QString& busName = QString::fromLatin1(kBusName),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Asks for the name once; the answer is kept for the process's life.
    // While the owner is quitting, waits (running the event loop) until it
    // has ended, up to the wait limit; then it answers AlreadyRunning.
    Outcome acquire();
    void setQuittingWaitLimit(int ms) { m_quittingWaitMs = ms; }
    bool isPrimary() const { return m_primary; }
    // True when the answer came from the lock file because no bus was there.
    bool usedLockFile() const { return m_usedLockFile; }

    // The primary tells the copies started from now on that it is quitting.
    void announceQuitting();
    // Ends acquire()'s wait for a quitting copy (this one was asked to end
    // meanwhile): it answers AlreadyRunning.
    void stopWaiting();

    // The name a quitting owner of `busName` owns as well.
    static QString quittingName(const QString& busName);

private:
    Outcome acquireLockFile();
    // Whether the owner of the name (its unique name) is quitting or has
    // ended.
    bool ownerIsQuitting(const QString& owner) const;
    // Runs the event loop until the name's owner changes, a moment passes
    // or the wait is stopped.
    void waitForOwnerChange();

    QString m_busName;
    bool m_primary = false;
    bool m_asked = false;
    bool m_usedLockFile = false;
    bool m_stopWaiting = false;
    int m_quittingWaitMs = kQuittingWaitMs;
    QEventLoop* m_waitLoop = nullptr;
    struct LockHolder;
    std::unique_ptr<LockHolder> m_lock;
};
