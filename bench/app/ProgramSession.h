#pragma once

#include <QElapsedTimer>
#include <QString>

#include <vector>

// Texts of about 100 bytes in History (and an empty Favorites), the newest
// the clip on the clipboard, built once into `folder` with the store's own
// code and reused afterwards; the store folder, or empty when it can't be
// built.
QString ensureTextStore(const QString& folder, int texts = 10000);

// The program's store and settings in the benchmark's session: the built
// store (none: the program makes an empty one), and the settings of a user
// who keeps clips and has been through the first run.
struct ProgramSession {
    // Linked in place when the program only reads it; copied when it will
    // add clips, so the built one stays as it was.
    bool copyStore = false;
    qint64 clipsLimit = 500;
};
bool prepareSession(const QString& builtStore, const ProgramSession& session = {});

// Copies the files of a folder into another, emptied first; false when one
// could not be copied.
bool copyFolder(const QString& from, const QString& to);

// The figures of a benchmark's rounds: their median (-1 when there are
// none), and the milliseconds a timer has run.
double median(std::vector<double> values);
double msSince(const QElapsedTimer& timer);
