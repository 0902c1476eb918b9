#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

// Another program owning the clipboard: xclip serving the text (or data under
// one target) until this object ends it (or a later copy replaces it). For
// tests under an X server.
class ClipboardOwner {
public:
    // Returns once xclip serves the text, or after 10 s (owned() says which).
    explicit ClipboardOwner(const QString& text);
    // The bytes under one target alone ("text/rtf", "text/html").
    ClipboardOwner(const QByteArray& data, const QString& target);
    ~ClipboardOwner();
    bool owned() const { return m_owned; }

private:
    std::unique_ptr<QProcess> m_process;
    bool m_owned = false;
};
