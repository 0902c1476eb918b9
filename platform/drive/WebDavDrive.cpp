/*
 * Talks to a WebDAV server with one blocking request at a time: MKCOL and PUT store a copy, DELETE
 * removes it, and a link is signed here without asking the server. Every request goes through
 * send(), which runs the calling thread's events until the reply ends, and describe() turns a
 * failed answer into a sentence. A copy's URL is its handle: relativePath() cuts it back to
 * "folder/name", from which publishing and removal build their own URLs. The settings do not
 * change after construction, and each call that needs them usable asks problemOf() first.
 */
#include "platform/drive/WebDavDrive.h"

#include "platform/core/LoopbackHost.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

// "/dav" becomes "/dav/". Without the slash, appending "a/" would give "/dava/", and the prefix
// test in holdsStoredFile() would take "/david/x" for a file of the drive.
QUrl asFolder(QUrl url)
{
    if (!url.path().endsWith(u'/'))
        url.setPath(url.path() + u'/');
    return url;
}

// base + "a/b", the names taken as they are (encoded where the URL needs it).
QUrl below(const QUrl& base, const QString& relative)
{
    QUrl url = asFolder(base);
    // DecodedMode takes a percent sign literally: "50%.txt" is sent as "50%25.txt".
    url.setPath(url.path(QUrl::FullyDecoded) + relative, QUrl::DecodedMode);
    return url;
}

// Runs this thread's events until the reply has ended (an exit asked of the
// application does not cut it short, as it would a nested event loop).
void waitUntilFinished(const QNetworkReply& reply)
{
    while (!reply.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

WebDavDrive::WebDavDrive(Settings settings) : m_settings(std::move(settings))
{
    m_settings.serverAddress = asFolder(m_settings.serverAddress);
    m_settings.publicAddress = asFolder(m_settings.publicAddress);
}

QString WebDavDrive::problemOf(const Settings& settings)
{
    const QUrl& server = settings.serverAddress;
    if (!server.isValid() || server.host().isEmpty())
        return QStringLiteral("No share server is set.");
    const QString scheme = server.scheme().toLower();
    // Basic authentication sends the password readable to anyone on the way, so plain http is
    // accepted only where it stays on this computer. Links carry no password, so the public
    // address may be http.
    if (scheme != u"https" && !(scheme == u"http" && isLoopbackHost(server.host())))
        return QStringLiteral("The share server must be reached through https:// (plain "
                              "http:// only on this computer).");
    const QUrl& links = settings.publicAddress;
    if (!links.isValid() || links.host().isEmpty() ||
        (links.scheme().toLower() != u"https" && links.scheme().toLower() != u"http"))
        return QStringLiteral("The public address of the share server is not set.");
    if (settings.user.isEmpty())
        return QStringLiteral("No user is set for the share server.");
    if (settings.password.isEmpty())
        return QStringLiteral("The share server's password is not in the keyring.");
    if (settings.linkSecret.isEmpty())
        return QStringLiteral("The share server's link secret is not in the keyring.");
    return QString();
}

QByteArray WebDavDrive::signature(qint64 expires, const QString& linkPath, const QString& secret)
{
    // For expires 1000, path "/a/b.txt" and secret "k" the text is "1000/a/b.txt k". The 16 bytes
    // of the MD5 become 22 characters once the padding is dropped. The server hashes the same
    // text, so order and the single space must not change.
    const QByteArray text = QByteArray::number(expires) + linkPath.toUtf8() + ' ' + secret.toUtf8();
    return QCryptographicHash::hash(text, QCryptographicHash::Md5)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool WebDavDrive::isAvailable() const
{
    // Judges the settings alone and sends nothing; a server that is down shows only at the first
    // request.
    return problemOf(m_settings).isEmpty();
}

QNetworkRequest WebDavDrive::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    // A redirect is not followed but comes back as its own status, which callers treat as a
    // failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Sent with the first request, so an upload need not wait for a 401 challenge.
    request.setRawHeader("Authorization",
                         "Basic " +
                             (m_settings.user + u':' + m_settings.password).toUtf8().toBase64());
    return request;
}

WebDavDrive::Answer WebDavDrive::send(const QByteArray& verb, const QUrl& url, QIODevice* body,
                                      const Transfer& transfer) const
{
    QNetworkAccessManager network;
    QNetworkRequest req = request(url);
    // DELETE on a folder takes everything inside it, so callers must first know that the folder is
    // theirs or empty.
    if (verb == "DELETE" && url.path().endsWith(u'/'))
        req.setRawHeader("Depth", "infinity");
    if (body)
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    const std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(req, verb, body));

    Answer answer;
    // A stall and a cancel both end in abort(); this flag lets the error text tell them apart.
    bool stalled = false;
    // Restarted by each progress signal, so it measures idle time, not total time: a long upload
    // goes on while data moves. The timers are also the context of the connections and are
    // declared after what the lambdas capture, so they go first and no lambda outlives its data.
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(m_settings.stallSeconds * 1000);
    // Cancellation has its own timer because a transfer that stands still sends no progress
    // signals.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, &stall,
                     [&](qint64 sent, qint64 total) {
                         stall.start();
                         // 3 of 8 MiB sent reports 37. The total can be 0 or unknown (-1), hence
                         // the test.
                         if (transfer.progress && total > 0)
                             transfer.progress(int(sent * 100 / total));
                     });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &stall, [&] { stall.start(); });
    QObject::connect(&stall, &QTimer::timeout, &stall, [&] {
        stalled = true;
        reply->abort();
    });
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        if (transfer.cancelled && transfer.cancelled()) {
            answer.cancelled = true;
            reply->abort();
        }
    });
    stall.start();
    poll.start();
    waitUntilFinished(*reply);

    // Stays 0 when no HTTP answer came, which describe() takes as the sign to use errorText.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.errorText =
        stalled ? QStringLiteral("The share server did not answer.") : reply->errorString();
    answer.body = reply->readAll();
    return answer;
}

QString WebDavDrive::describe(const Answer& answer)
{
    switch (answer.status) {
    case 401:
    case 403:
        return QStringLiteral("The share server refused the user name or password.");
    case 507:
        return QString::fromUtf8(kOutOfSpace);
    case 0:
        return answer.errorText;
    default:
        return QStringLiteral("The share server answered %1.").arg(answer.status);
    }
}

DriveShare::StoredFile WebDavDrive::storeFile(const QString& sourcePath, const QString& folderName,
                                              const QString& fileName, const Transfer& transfer)
{
    if (const QString problem = problemOf(m_settings); !problem.isEmpty())
        return {QUrl(), problem};
    if (!DriveShare::isPlainName(folderName) || !DriveShare::isPlainName(fileName))
        return {QUrl(), QStringLiteral("The name %1 cannot be used on the share server.")
                            .arg(DriveShare::isPlainName(folderName) ? fileName : folderName)};
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return {QUrl(), QStringLiteral("%1: %2").arg(sourcePath, source.errorString())};

    const QUrl folder = below(m_settings.serverAddress, folderName + u'/');
    // MKCOL doubles as the test for whether the folder exists: 201 means this call made it.
    const Answer made = send("MKCOL", folder, nullptr, {});
    // 405: the folder is there already.
    if (made.status != 201 && made.status != 405)
        return {QUrl(), describe(made)};
    const bool folderIsNew = made.status == 201;

    const QUrl target = below(m_settings.serverAddress, folderName + u'/' + fileName);
    Answer put = send("PUT", target, &source, transfer);
    // Asked once more, since a cancel may fall between the last poll and the server's answer.
    put.cancelled = put.cancelled || (transfer.cancelled && transfer.cancelled());
    if (!put.cancelled && (put.status == 201 || put.status == 204)) {
        if (transfer.progress)
            transfer.progress(100);
        return {target, QString()};
    }
    // Nothing of this file stays on the server: a PUT that arrived after all
    // (a cancel at the last moment) and the folder made for it go again.
    send("DELETE", target, nullptr, {});
    // Only a folder made by this call is deleted, as others may hold more copies. The clean-up
    // gets an empty Transfer: the caller's cancelled() would still say true and abort it.
    if (folderIsNew)
        send("DELETE", folder, nullptr, {});
    if (put.cancelled)
        return {QUrl(), QStringLiteral("Canceled.")};
    return {QUrl(), describe(put)};
}

QString WebDavDrive::relativePath(const QUrl& storedFile) const
{
    if (!holdsStoredFile(storedFile))
        return QString();
    const QString base = m_settings.serverAddress.path(QUrl::FullyDecoded);
    const QString relative = storedFile.path(QUrl::FullyDecoded).mid(base.size());
    const QStringList parts = relative.split(u'/');
    // Below "/dav/", "/dav/a/x.txt" gives "a/x.txt". "/dav/a/" (empty name), "/dav/../x" and
    // deeper paths are refused.
    if (parts.size() != 2 || !DriveShare::isPlainName(parts[0]) ||
        !DriveShare::isPlainName(parts[1]))
        return QString();
    return relative;
}

DriveShare::Link WebDavDrive::publishLink(const QUrl& storedFile, const QDateTime& expirationDate)
{
    if (const QString problem = problemOf(m_settings); !problem.isEmpty())
        return {QUrl(), problem};
    const QString relative = relativePath(storedFile);
    if (relative.isEmpty())
        return {QUrl(), QStringLiteral("The file is not on the share server.")};
    QUrl link = below(m_settings.publicAddress, relative);
    const qint64 expires = expirationDate.toSecsSinceEpoch();
    QUrlQuery query;
    // The signed path is the public one, decoded and with its base: "/s/" and "a/x.txt" give
    // "/s/a/x.txt". The expiry is signed too, so the query must carry the same number.
    query.addQueryItem(QStringLiteral("md5"),
                       QString::fromLatin1(signature(expires, link.path(QUrl::FullyDecoded),
                                                     m_settings.linkSecret)));
    query.addQueryItem(QStringLiteral("expires"), QString::number(expires));
    link.setQuery(query);
    return {link, QString()};
}

bool WebDavDrive::holdsStoredFile(const QUrl& storedFile) const
{
    const QUrl& base = m_settings.serverAddress;
    // Compares URLs only and does not ask whether the copy exists. A published link is refused
    // because it has a query.
    return storedFile.isValid() && storedFile.scheme().toLower() == base.scheme().toLower() &&
           storedFile.host().toLower() == base.host().toLower() &&
           storedFile.port(-1) == base.port(-1) && storedFile.query().isEmpty() &&
           storedFile.path(QUrl::FullyDecoded).startsWith(base.path(QUrl::FullyDecoded));
}

QString WebDavDrive::removeStoredFile(const QUrl& storedFile)
{
    if (const QString problem = problemOf(m_settings); !problem.isEmpty())
        return problem;
    const QString relative = relativePath(storedFile);
    if (relative.isEmpty())
        return QStringLiteral("%1 is not a file of the share server.")
            .arg(storedFile.toDisplayString());
    const QUrl file = below(m_settings.serverAddress, relative);
    const Answer removed = send("DELETE", file, nullptr, {});
    // 404 counts as success: the copy is gone already.
    if (removed.status != 200 && removed.status != 204 && removed.status != 404)
        return describe(removed);

    // The share's folder goes too when nothing else is in it (a listing the
    // server cannot give leaves it).
    const QUrl folder = below(m_settings.serverAddress, relative.section(u'/', 0, 0) + u'/');
    const Answer listing = send("GET", folder, nullptr, {});
    if (listing.status == 200) {
        // Only an empty JSON array, "[]", lets the folder go; a body that is not JSON leaves it.
        // Failures here are not reported, as the copy itself is removed.
        const QJsonDocument entries = QJsonDocument::fromJson(listing.body);
        if (entries.isArray() && entries.array().isEmpty())
            send("DELETE", folder, nullptr, {});
    }
    return QString();
}
