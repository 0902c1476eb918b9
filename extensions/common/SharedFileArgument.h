#pragma once

#include <QByteArray>
#include <QString>

// One command-line argument of a share helper, as file managers pass them
// for %F and %U: a path (a relative one is taken from the current folder) or
// a file: URI. Resolving it checks that it names a file or folder of this
// machine and gives its absolute path and the file URL the application is
// told of. A name is taken byte for byte: one that is not UTF-8 text is
// refused, never turned into the name of another file.
struct SharedFileArgument {
    enum class Verdict {
        file,            // a regular file
        folder,          // a folder (also through a symbolic link)
        missing,         // nothing there, or it can't be looked at
        notFileOrFolder, // a FIFO, a device, a socket
        unreadable,      // this user may not read it (or list the folder)
        notUtf8,         // the name is not UTF-8 text
        notLocal,        // a URI of another scheme or of another machine
        malformedUri,    // a file: URI that gives no path
        option,          // looks like an option ("-x", "--name")
    };
    Verdict verdict = Verdict::missing;
    QString path; // absolute path (file, folder)
    QString url;  // percent-encoded file: URL of path (file, folder)
    // Refused only: the argument as messages name it (quoted()), what is
    // wrong with it ("no such file or folder"), and both for a console line
    // ("\"x.txt\": no such file or folder").
    QString shownName;
    QString problem;
    QString reason;

    bool isShareable() const { return verdict == Verdict::file || verdict == Verdict::folder; }

    // `pathsOnly`: the argument came after "--", so it is never an option.
    // `currentFolder`: what relative paths are taken from (currentFolder()).
    static SharedFileArgument resolve(const QByteArray& argument, bool pathsOnly,
                                      const QByteArray& currentFolder);

    // The folder the program was started in, as the shell names it ($PWD when
    // that is the same folder, else the physical path).
    static QByteArray currentFolder();

    // The argument for a message: its text in quotes, with bytes that are
    // not UTF-8 shown as \xNN.
    static QString quoted(const QByteArray& argument);
};
