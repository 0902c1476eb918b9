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
// answers each file it takes up (after it has checked who sent it), and
// again once its share has ended: shared, or not (the user refused the
// drive's notice or cancelled, or the share failed). The poster finishes
// only when every file's share has ended, when the application has stayed
// silent too long about a file it was given, or when it has left the bus.
// Nothing is posted when the application isn't running.
//
// An argument is checked only when its turn comes, right before its post, so
// a file that vanished in the meantime is refused, never another one posted.
// At most `window` files are on their way (or being shared) at once: any
// number of arguments costs the same memory, here and in the application.
class SharedFilePoster : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The first refused argument ends the request (nothing is posted for
        // it or after it); otherwise it is skipped.
        bool stopAtRefusal = false;
        int window = 32;
        // How long the application may stay silent while files it has not
        // taken up are on their way. A file it took up waits for the end of
        // its share, which the user may take a while to allow.
        int answerTimeoutMs = 5000;
    };

    struct Outcome {
        enum class Status {
            done,       // every argument was posted or refused
            notRunning, // nobody owns the application's bus name: nothing posted
            noBus,      // no session bus: nothing posted
            noAnswer,   // the application stopped answering, or left
        };
        Status status = Status::done;
        int shared = 0;  // files the application shared
        int refused = 0; // arguments refused here
        // Files the application took up and did not share; paths.
        QStringList notShared;
        // Posted files whose share the application didn't see to its end,
        // then those never posted because it stopped answering; paths (or
        // the arguments).
        QStringList unconfirmed;
        bool succeeded() const
        {
            return status == Status::done && refused == 0 && notShared.isEmpty() &&
                   unconfirmed.isEmpty();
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
        bool takenUp = false; // the application answered that it has it
    };
    enum class Answer { takenUp, shared, notShared };

    void postMore();
    void answered(const InstanceMessage& notification, Answer answer);
    // The silence allowed runs while a file is not yet taken up.
    void watchSilence();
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
