/*
 * Shows an SVG in a page that holds one document at a time. loadSVGLocation() picks the way in: a
 * web location becomes an image tag page that may fetch web addresses, anything else an inline
 * document whose relative addresses start at its folder. Both end in show(), which swaps the
 * registered page and loads it.
 */
#include "editors/svg/SVGWebPage.h"

#include "editors/svg/SVGImgLoader.h"
#include "editors/svg/SVGPageProfile.h"

#include <QFileInfo>

SVGWebPage::SVGWebPage(SVGPageProfile& pages, QObject* parent)
    : QWebEnginePage(pages.profile(), parent), m_pages(pages)
{
    setUrlRequestInterceptor(&m_gate);
}

SVGWebPage::~SVGWebPage()
{
    m_pages.removePage(m_address);
}

void SVGWebPage::showInlineDocument(const QString& html, const QString& folder)
{
    show(html, folder, false);
}

void SVGWebPage::showImageTagPage(const QString& html)
{
    show(html, QString(), true);
}

void SVGWebPage::show(const QString& html, const QString& folder, bool webAddresses)
{
    m_pages.removePage(m_address);
    m_address = m_pages.addPage(html, folder);
    // The gate must know the new token before load(), or it would block the page's own address.
    m_gate.allow(m_address.host(), webAddresses);
    load(m_address);
}

bool SVGWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Only the document's own address loads, so links and frames go nowhere.
    return isMainFrame && !m_address.isEmpty() && url == m_address;
}

void SVGWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int lineNumber,
                                          const QString& sourceID)
{
    if (level == ErrorMessageLevel)
        logJavaScriptResult(QVariant(), message.trimmed());
}

void loadSVGLocation(const QString& location, const std::optional<SVGImgLoader>& loader,
                     SVGWebPage& page)
{
    if (!loader)
        return;
    if (location.startsWith(QLatin1String("http://")) ||
        location.startsWith(QLatin1String("https://"))) {
        page.showImageTagPage(loader->imageTagPage());
        return;
    }
    const QString path =
        location.startsWith(QLatin1String("file://")) ? QUrl(location).toLocalFile() : location;
    page.showInlineDocument(loader->htmlString(), QFileInfo(path).absolutePath());
}
