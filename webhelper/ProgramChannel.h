#pragma once

#include <QString>

// Connects to the channel the program opened for this helper and makes sure
// the process listening there is the one that started it (its parent, of the
// same user), before anything is read from it. The connected socket, or -1
// with `problem` set.
int connectToProgram(const QString& channelPath, QString* problem);
