#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QWebEngineProfile;
class SvgSchemeHandler;
class SvgWebPage;

// The browser profile the SVG pages run in: nothing is kept on disk, pages
// open no windows and download nothing, and each page is served under an
// address of its own by the SVG scheme (no size limit, unlike an HTML string
// handed to the web view). Pages made on it must be gone before it is.
//
// The pages share one renderer process, which a blank page of the profile
// keeps running from the profile's making on: a new viewer neither waits for
// a process to start nor pays for one per page.
class SvgPageProfile : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kScheme = "tessarine-svg";

    // Makes the SVG scheme known to the web engine; called once before the
    // first web page or profile of the process exists (at start-up). Later
    // calls do nothing.
    static void registerScheme();

    explicit SvgPageProfile(QObject* parent = nullptr);
    ~SvgPageProfile() override;

    QWebEngineProfile* profile() const { return m_profile; }

    // Serves a page until it is removed: the HTML at the returned address,
    // which is the folder (with a trailing slash) when a folder is given, so
    // that relative references resolve inside it and the files there can be
    // loaded; without a folder, the document alone.
    QUrl addPage(const QString& html, const QString& folder);
    void removePage(const QUrl& address);

private:
    QWebEngineProfile* makeProfile();

    QWebEngineProfile* m_profile;
    SvgSchemeHandler* m_handler;
    SvgWebPage* m_warmPage = nullptr;
};
