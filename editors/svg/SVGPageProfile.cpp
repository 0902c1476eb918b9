/*
 * Keeps a web engine profile that serves HTML held in memory under a scheme of its own. addPage()
 * files the HTML with the handler under a fresh random token and returns an address whose host is
 * that token; removePage() takes the address back and drops the page. The constructor registers
 * the scheme, makes the profile and installs the handler, in that order.
 */
#include "editors/svg/SVGPageProfile.h"

#include "editors/svg/SVGSchemeHandler.h"

#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace {

QString newToken()
{
    // Four 32-bit words make 16 bytes, or 32 hex digits; toHex() writes them in lower case, which
    // a URL's host keeps unchanged, so the token still matches.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

} // namespace

void SVGPageProfile::registerScheme()
{
    // An unregistered scheme comes back with an empty name; a known one isn't registered twice.
    if (!QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* SVGPageProfile::makeProfile()
{
    // The scheme must be known before the first profile of the process.
    registerScheme();
    return new QWebEngineProfile(this);
}

SVGPageProfile::SVGPageProfile(QObject* parent)
    : QObject(parent), m_profile(makeProfile()), m_handler(new SVGSchemeHandler(this))
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->installUrlSchemeHandler(kScheme, m_handler);

    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
}

SVGPageProfile::~SVGPageProfile()
{
    m_profile->removeAllUrlSchemeHandlers();
}

QUrl SVGPageProfile::addPage(const QString& html, const QString& folder)
{
    const QString token = newToken();
    // The closing slash makes relative addresses resolve inside the folder: "/pics/art" becomes
    // "/pics/art/", so "a.png" is read as "/pics/art/a.png".
    QString path = folder.isEmpty() ? QStringLiteral("/") : folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl address;
    address.setScheme(QString::fromLatin1(kScheme));
    address.setHost(token);
    address.setPath(path);
    m_handler->addPage(token, SVGSchemeHandler::Page{html.toUtf8(), path, folder});
    return address;
}

void SVGPageProfile::removePage(const QUrl& address)
{
    // An empty address, as before a page's first document, has no scheme and is passed over.
    if (address.scheme() == QLatin1String(kScheme))
        m_handler->removePage(address.host());
}
