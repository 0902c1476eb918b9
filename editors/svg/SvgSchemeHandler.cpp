/*
 * Answers requests to the SVG scheme from a table of pages keyed by the token in the host. addPage
 * stores a page with its folder resolved to a real path; requestStarted looks up the host, then
 * serves the HTML at the document path or, through fileInFolder, a file from disk. An unknown
 * token or a method other than GET is refused before the path is looked at.
 */
#include "editors/svg/SvgSchemeHandler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace {

bool isInside(const QString& path, const QString& folder)
{
    // The slash keeps neighbours apart: `/tmp/art2/a.png` starts with `/tmp/art` but not with
    // `/tmp/art/`.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix) && path.size() > prefix.size();
}

} // namespace

void SvgSchemeHandler::addPage(const QString& token, const Page& page)
{
    Page served = page;
    if (!served.folder.isEmpty()) {
        // Links inside the folder are followed only as far as the folder's
        // real place.
        const QString real = QFileInfo(served.folder).canonicalFilePath();
        served.folder = real.isEmpty() ? QDir::cleanPath(served.folder) : real;
    }
    m_pages.insert(token, served);
}

void SvgSchemeHandler::removePage(const QString& token)
{
    m_pages.remove(token);
}

QString SvgSchemeHandler::fileInFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    // Resolves `..` and links before the comparison with the folder, which addPage resolved the
    // same way; a missing file gives an empty path.
    const QString real = QFileInfo(QDir::cleanPath(path)).canonicalFilePath();
    if (real.isEmpty() || !isInside(real, folder) || !QFileInfo(real).isFile())
        return QString();
    return real;
}

void SvgSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const auto page = m_pages.constFind(url.host());
    if (page == m_pages.cend() || job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    if (path == page->documentPath) {
        // Parented to the job because the reply is read after this call returns; the buffer is
        // freed with the job.
        auto* buffer = new QBuffer(job);
        buffer->setData(page->html);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html"), buffer);
        return;
    }
    const QString file = fileInFolder(path, page->folder);
    if (file.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* device = new QFile(file, job);
    if (!device->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The type comes from the file name alone; the content is not read for it.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
    job->reply(type.name().toUtf8(), device);
}
