/*
 * Lets a request through when it goes to the page's own token, is a data address or, if allow()
 * said so, uses http or https, and blocks the rest; while the token is empty, no address of the
 * page scheme passes.
 */
#include "editors/svg/SVGRequestGate.h"

#include "editors/svg/SVGPageProfile.h"

#include <QWebEngineUrlRequestInfo>

void SVGRequestGate::allow(const QString& token, bool webAddresses)
{
    m_token = token;
    m_webAddresses = webAddresses;
}

void SVGRequestGate::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme();
    const bool own = scheme == QLatin1String(SVGPageProfile::kScheme) && !m_token.isEmpty() &&
                     url.host() == m_token;
    const bool web =
        m_webAddresses && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
    if (!own && !web && scheme != QLatin1String("data"))
        info.block(true);
}
