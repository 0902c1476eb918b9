#pragma once

#include <QString>
#include <QVariantMap>

// One clip file's dictionary with its data checked: the archive decodes to
// a dictionary holding data, and hash is the clip hash of that data. The
// check reads only the dictionary, so an import worker may do it off the
// GUI thread and hand the result over.
struct CheckedClipFile {
    QVariantMap dictionary;
    qint64 hash = 0;
    QString problem; // why the clip can't be imported; empty: it can
    bool ok() const { return problem.isEmpty(); }
    static CheckedClipFile check(const QVariantMap& dictionary);
};
