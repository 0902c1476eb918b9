#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves the SVG pages under addresses of their own,
// <scheme>://<page token>/<path>: the page's document at its document path,
// and, for a page with a folder, the files inside that folder (never one
// outside it, also not through a link) for the references the page makes.
// Tokens are random, so a page reaches only what was put under its own.
class SvgSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    struct Page {
        QByteArray html;
        QString documentPath;
        // Empty: the page serves its document alone.
        QString folder;
    };

    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void addPage(const QString& token, const Page& page);
    void removePage(const QString& token);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    // The file under the folder that the path names, or empty.
    static QString fileInFolder(const QString& path, const QString& folder);

    QHash<QString, Page> m_pages;
};
