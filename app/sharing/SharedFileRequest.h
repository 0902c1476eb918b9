#pragma once

#include <QString>
#include <QStringList>

struct InstanceMessage;

// A file another process asks us to share ("com.corvalstone.fileShared").
// Only our own share helpers may ask, and only for a local file or folder that
// exists: anything else on the session bus could otherwise make us publish a
// file of its choosing.
struct SharedFileRequest {
    enum class Verdict {
        accepted,      // path names an existing file or folder
        foreignSender, // not sent by one of our share helpers: ignored
        notAFile,      // no file: URL of an existing file or folder
    };
    Verdict verdict = Verdict::notAFile;
    QString path;

    // allowedSenders: the executables of our share helpers (canonical paths).
    static SharedFileRequest evaluate(const InstanceMessage& notification,
                                      const QStringList& allowedSenders);
    // The share helpers installed beside the running program
    // (tessarine-share and tessarine-action).
    static QStringList helpersBesideApplication();
};
