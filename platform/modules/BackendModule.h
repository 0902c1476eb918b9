#pragma once

#include <QString>
#include <QStringList>

// The program's heavier backends (text recognition, speech, sound, zip
// archives, PDFs, the PostgreSQL sync server, the keyring, spell checking, QR
// codes, HTML) are shared modules of their own, loaded the first time one is
// needed, so that a start maps none of the libraries behind them. A module is
// a file "tessarine-<name>.so" in the program's module folder; it exports
// plain functions that make the backend behind one of the platform's
// interfaces. Thread-safe; a module once loaded stays loaded.
class BackendModule {
public:
    // The address of the module's function `symbol`, loading the module at
    // the first call; null when the module or the function is missing (said
    // once on the console for each module).
    static void* resolve(const QString& name, const char* symbol);

    // Casts resolve()'s result to the function's type.
    template <typename Function> static Function* function(const QString& name, const char* symbol)
    {
        return reinterpret_cast<Function*>(resolve(name, symbol));
    }

    // Why the module can't be used, in words for the user (a phrase to follow
    // a colon); empty when it is loaded or has not been asked for.
    static QString problem(const QString& name);
    // Why the module's function `symbol` can't be had, in the same words:
    // the module's problem, else that it lacks the function.
    static QString problem(const QString& name, const char* symbol);

    // Where modules are looked for, in order: "lib/tessarine" beside the
    // program's own folder (a build folder, or an installation whose library
    // folder is "lib"), then the folder they are installed in.
    static QStringList folders();
};
