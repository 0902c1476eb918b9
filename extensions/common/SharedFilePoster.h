#pragma once

#include "extensions/common/SharedFileArgument.h"

#include <QByteArrayList>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class InstanceMessenger;
class QTimer;
struct InstanceMessage;

// Hands files to the running application: one "com.corvalstone.fileShared"
// per file, in argument order, its object the file's URL. The application
// answers each file it takes up (after it has checked who sent it), and the
// poster finishes only when every answer is in, or when the application has
// stayed silent too long. Nothing is posted when the application isn't
// running.
//
// An argument is checked only when its turn comes, right before its post, so
// a file that vanished in the meantime is refused, never another one posted.
// At most `window` files are on their way at once: any number of arguments
// costs the same memory, here and in the application.
class SharedFilePoster : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The first refused argument ends the request (nothing is posted for
        // it or after it); otherwise it is skipped.
        bool stopAtRefusal = false;
        int window = 32;
        // How long the application may stay silent while files are on
        // their way.
        int answerTimeoutMs = 5000;
    };

    struct Outcome {
        enum class Status {
            done,       // every argument was posted or refused
            notRunning, // nobody owns the application's bus name: nothing posted
            noBus,      // no session bus: nothing posted
            noAnswer,   // the application stopped answering
        };
        Status status = Status::done;
        int accepted = 0; // files the application confirmed
        int refused = 0;  // arguments refused here
        // Posted files the application didn't confirm, then those never
        // posted because it stopped answering; paths (or the arguments).
        QStringList unconfirmed;
        bool succeeded() const
        {
            return status == Status::done && refused == 0 && unconfirmed.isEmpty();
        }
    };

    SharedFilePoster(InstanceMessenger& center, const Options& options, QObject* parent = nullptr);
    ~SharedFilePoster() override;

    // Starts the request. Arguments from index `pathsFrom` on came after
    // "--" and are never options. The arguments must outlive the request.
    void start(const QByteArrayList& arguments, qsizetype pathsFrom);

Q_SIGNALS:
    // An argument that is not shared, as it is met.
    void refusedArgument(const SharedFileArgument& resolved);
    // Once per request, after the last post has been answered (or not).
    void finished(const SharedFilePoster::Outcome& outcome);

private:
    struct InFlight {
        QString url;
        QString path;
    };

    void postMore();
    void answered(const InstanceMessage& notification);
    void answerTimedOut();
    void finish(Outcome::Status status);

    InstanceMessenger& m_center;
    Options m_options;
    QByteArrayList m_arguments;
    qsizetype m_pathsFrom = 0;
    qsizetype m_next = 0;
    QByteArray m_currentFolder;
    QString m_application; // unique bus name of the running application
    QList<InFlight> m_inFlight;
    QTimer* m_answerTimer = nullptr;
    Outcome m_outcome;
    bool m_stopped = false;
    bool m_finished = false;
};
