#pragma once

#include "editors/svg/SvgRequestGate.h"

#include <QUrl>
#include <QWebEnginePage>

#include <optional>

class SvgImgLoader;
class SvgPageProfile;

// A web page that shows one SVG page and nothing else: it loads only the
// address it was given (links, refreshes and dropped files go nowhere),
// fetches only what its gate lets through, and writes the errors of its
// console as "JavaScript error: " lines.
class SvgWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit SvgWebPage(SvgPageProfile& pages, QObject* parent = nullptr);
    ~SvgWebPage() override;

    // The inline document; its relative references resolve in the folder.
    void showInlineDocument(const QString& html, const QString& folder);
    // The image-tag page of a web location: it may fetch web addresses.
    void showImageTagPage(const QString& html);

    QUrl address() const { return m_address; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    void show(const QString& html, const QString& folder, bool webAddresses);

    SvgPageProfile& m_pages;
    SvgRequestGate m_gate;
    QUrl m_address;
};

// Loads an SVG location (as the caller holds it) into the page with the
// caller's loader: a web location ("http://", "https://") as the image-tag
// page, anything else as the inline document with the SVG's folder as its
// base. Without a loader nothing is loaded.
void loadSvgLocation(const QString& location, const std::optional<SvgImgLoader>& loader,
                     SvgWebPage& page);
