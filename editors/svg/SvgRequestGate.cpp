/*
 * Decides each request of a page by its scheme and host, against what allow() last stored.
 */
#include "editors/svg/SvgRequestGate.h"

#include "editors/svg/SvgPageProfile.h"

#include <QWebEngineUrlRequestInfo>

void SvgRequestGate::allow(const QString& token, bool webAddresses)
{
    m_token = token;
    m_webAddresses = webAddresses;
}

void SvgRequestGate::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    // Until allow() is called the token is empty, and no address counts as the page's own.
    const bool own = scheme == QLatin1String(SvgPageProfile::kScheme) && !m_token.isEmpty() &&
                     url.host() == m_token;
    const bool web =
        m_webAddresses && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    if (!own && !web && scheme != QLatin1String("data"))
        info.block(true);
}
