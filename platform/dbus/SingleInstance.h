#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Makes sure only one copy of the application runs in the user's session by
// owning the well-known bus name com.corvalstone.Tessarine on the session
// bus. The bus hands the name to exactly one of several processes asking at
// the same moment, and frees it when the owner exits, however it exits.
// Without a session bus, a lock file in the runtime folder does the same job.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kBusName = "com.corvalstone.Tessarine";

    enum class Outcome {
        Primary,        // this process owns the name; go on
        AlreadyRunning, // another process owns it; this one should stop
    };

    explicit SingleInstance(const QString& busName = QString::fromLatin1(kBusName),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Asks for the name once; the answer is kept for the process's life.
    Outcome acquire();
    bool isPrimary() const { return m_primary; }
    // True when the answer came from the lock file because no bus was there.
    bool usedLockFile() const { return m_usedLockFile; }

private:
    Outcome acquireLockFile();

    QString m_busName;
    bool m_primary = false;
    bool m_asked = false;
    bool m_usedLockFile = false;
    struct LockHolder;
    std::unique_ptr<LockHolder> m_lock;
};
