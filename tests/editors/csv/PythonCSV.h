#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The rows Python's csv module reads from each file (empty lines left out),
// the files written as given; one Python run for all of them. A UTF-16 file
// begins with its byte-order mark. Fails the test when Python cannot run.
QList<QList<QStringList>> rowsPythonReads(const QList<QByteArray>& files);
