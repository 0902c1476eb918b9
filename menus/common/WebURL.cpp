#include "menus/common/WebURL.h"

#include <QUrl>

namespace {

// The characters a URL query may hold unescaped besides the unreserved ones:
// the sub-delimiters, ":", "@", "/" and "?".
const QByteArray& queryAllowed()
{
    static const QByteArray allowed = QByteArrayLiteral("!$&'()*+,;=:@/?");
    return allowed;
}

} // namespace

bool isWebURL(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QByteArray encoded = QUrl::toPercentEncoding(text, queryAllowed());
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    // QUrl lower-cases the scheme; the test is on the text as written.
    const QString written = text.left(scheme.size());
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           written == scheme;
}

QUrl webURLFromText(const QString& text)
{
    if (!isWebURL(text))
        return {};
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        url = QUrl::fromEncoded(QUrl::toPercentEncoding(text, queryAllowed()), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}
