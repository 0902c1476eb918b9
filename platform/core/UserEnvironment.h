#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The environment the user started the program in: the one every program
// we start gets (a link's browser through xdg-open, a mail program, a user
// script, the web helper). The program sets a few variables for its own
// toolkit only (the X11 platform, the accessibility bridge joined from the
// start); each is set through setOwnVariable(), which keeps the user's value,
// or its absence, for the programs started after.
//
// Variables are set before the QApplication is made and before any thread
// starts; what they were is read from any thread after that.
namespace UserEnvironment {

// A variable the program set for itself, and the user's value of it
// (nothing when the user had not set it).
struct OwnVariable {
    QByteArray name;
    std::optional<QByteArray> userValue;
};

// Sets the variable in the program's own environment only.
void setOwnVariable(const char* name, const QByteArray& value);
// The variables set so, in the order they were first set.
QList<OwnVariable> ownVariables();
// The program's environment as it is now, with the user's values back in
// place of the program's own.
QProcessEnvironment environment();
// Starts a program detached from us, in that environment; false when it
// could not be started.
bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDirectory = QString());

} // namespace UserEnvironment
