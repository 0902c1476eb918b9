#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QUrl>

// What Python's zipfile reads in an archive: per entry its name, size, for a
// symbolic link its target, and the content of entries up to 1 MB.
struct ZipEntry {
    QString name;
    qint64 size = 0;
    bool isLink = false;
    QString linkTarget;
    QByteArray content;
};
QList<ZipEntry> zipEntries(const QString& zipPath, QString* error = nullptr);

// GET through a fresh connection; returns the status and fills body.
int fetch(const QUrl& url, QByteArray* body = nullptr);

// A loopback HTTP server on the GUI thread that answers every request with
// one status (after reading the head), or never answers (status 0).
class FixedAnswerServer : public QTcpServer {
public:
    explicit FixedAnswerServer(int status);
    QString address() const;
    int requests = 0;

private:
    int m_status;
};
