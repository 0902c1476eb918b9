/*
 * Puts one document at a time on the profile and loads it. loadSvgLocation chooses the kind of
 * page, and both kinds end in show, which replaces the served page, opens the gate for the new
 * token and loads the address. acceptNavigationRequest then lets the main frame go to that address
 * only.
 */
#include "editors/svg/SvgWebPage.h"

#include "editors/svg/SvgImgLoader.h"
#include "editors/svg/SvgPageProfile.h"

#include <QFileInfo>

SvgWebPage::SvgWebPage(SvgPageProfile& pages, QObject* parent)
    : QWebEnginePage(pages.profile(), parent), m_pages(pages)
{
    setUrlRequestInterceptor(&m_gate);
}

SvgWebPage::~SvgWebPage()
{
    m_pages.removePage(m_address);
}

void SvgWebPage::showInlineDocument(const QString& html, const QString& folder)
{
    show(html, folder, false);
}

void SvgWebPage::showImageTagPage(const QString& html)
{
    show(html, QString(), true);
}

void SvgWebPage::show(const QString& html, const QString& folder, bool webAddresses)
{
    m_pages.removePage(m_address);
    m_address = m_pages.addPage(html, folder);
    // The gate must know the new token before the load starts, or the document's own request would
    // be blocked.
    m_gate.allow(m_address.host(), webAddresses);
    load(m_address);
}

bool SvgWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return isMainFrame && !m_address.isEmpty() && url == m_address;
}

void SvgWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int lineNumber,
                                          const QString& sourceID)
{
    if (level == ErrorMessageLevel)
        logJavaScriptResult(QVariant(), message.trimmed());
}

void loadSvgLocation(const QString& location, const std::optional<SvgImgLoader>& loader,
                     SvgWebPage& page)
{
    if (!loader)
        return;
    if (location.startsWith(QLatin1String("http://")) ||
        location.startsWith(QLatin1String("https://"))) {
        page.showImageTagPage(loader->imageTagPage());
        return;
    }
    // The folder comes from the location as given, since the loader's copy is encoded: `/tmp/a
    // b/c.svg` gives `/tmp/a b`.
    const QString path =
        location.startsWith(QLatin1String("file://")) ? QUrl(location).toLocalFile() : location;
    page.showInlineDocument(loader->htmlString(), QFileInfo(path).absolutePath());
}
