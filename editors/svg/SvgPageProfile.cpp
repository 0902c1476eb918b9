/*
 * Sets up the web engine for SVG pages and hands out their addresses. The constructor registers
 * the scheme, sets the process flag, makes the profile, installs the handler and then loads a
 * blank page by the same route as the real ones. addPage gives the HTML a random token as its host
 * and stores it with the handler, which answers the requests for it until removePage is called.
 */
#include "editors/svg/SvgPageProfile.h"

#include "editors/svg/SvgSchemeHandler.h"
#include "editors/svg/SvgWebPage.h"

#include <QRandomGenerator>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

namespace {

// Four 32-bit words from the system's generator are 16 bytes, or 32 hex digits. They are lower
// case, as QUrl makes hosts, so the token compares equal when read back from an address.
QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

// Pages of one site share a renderer process instead of starting one each
// (each SVG page is a site of its own). Read by the web engine when it
// starts, at the first profile of the process.
void shareRendererProcess()
{
    const QByteArray flag = "--process-per-site";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(flag))
        return;
    // Flags already set are kept: `--x` becomes `--x --process-per-site`.
    flags = flags.isEmpty() ? flag : flags + ' ' + flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace

void SvgPageProfile::registerScheme()
{
    if (!QWebEngineUrlScheme::schemeByName(kScheme).name().isEmpty())
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* SvgPageProfile::makeProfile()
{
    // The scheme must be known before the first profile of the process.
    registerScheme();
    shareRendererProcess();
    return new QWebEngineProfile(this);
}

SvgPageProfile::SvgPageProfile(QObject* parent)
    : QObject(parent), m_profile(makeProfile()), m_handler(new SvgSchemeHandler(this))
{
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    // Needed before the blank page below loads, since its address uses this scheme.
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

    // Starts the shared renderer now and keeps it running between viewers.
    m_warmPage = new SvgWebPage(*this, this);
    m_warmPage->showInlineDocument(QStringLiteral("<!DOCTYPE html><html></html>"), QString());
}

SvgPageProfile::~SvgPageProfile()
{
    // QObject deletes children in the order they were added, which would take the profile before
    // its page. The page's destructor also calls removePage, which still needs the handler.
    delete m_warmPage;
    m_profile->removeAllUrlSchemeHandlers();
}

QUrl SvgPageProfile::addPage(const QString& html, const QString& folder)
{
    const QString token = newToken();
    // Folder `/tmp/art` gives the path `/tmp/art/`, so `a.png` in the SVG resolves to
    // `/tmp/art/a.png`; without the slash it would resolve to `/tmp/a.png`.
    QString path = folder.isEmpty() ? QStringLiteral("/") : folder;
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl address;
    address.setScheme(QString::fromLatin1(kScheme));
    address.setHost(token);
    address.setPath(path);
    m_handler->addPage(token, SvgSchemeHandler::Page{html.toUtf8(), path, folder});
    return address;
}

void SvgPageProfile::removePage(const QUrl& address)
{
    // A page that has shown nothing yet passes an empty address, which is ignored here.
    if (address.scheme() == QLatin1String(kScheme))
        m_handler->removePage(address.host());
}
