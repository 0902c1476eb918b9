#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A copy in another program: xclip owning the clipboard with the content of
// a file (the texts are written to files: nothing here runs an event loop to
// feed it a pipe). xclip takes the selection, then leaves a child serving it
// and returns; the child ends when the next copy takes the selection over,
// or with the session.
class XclipCopier {
public:
    bool isValid() const { return m_folder.isValid(); }
    // Copies `text` and returns once the clipboard is xclip's.
    bool copyText(const QByteArray& text);
    // Copies the file's content as that type (a MIME type) and returns once
    // the clipboard is xclip's.
    bool copyFile(const QString& file, const QString& type);

private:
    QTemporaryDir m_folder;
    int m_files = 0;
};
