/*
 * Sends a text to a paste service as one form post and turns the outcome into a link or a message.
 * postToPastebin checks the address and the developer key first, then formBody builds the request
 * from the arguments and the settings, and resultOfAnswer judges the body of a reply with status
 * 200. The settings are read again for each post, so a change takes effect without making a new
 * client. Each way out goes through finish, which accepts an empty completion.
 */
#include "menus/pasteservice/PasteServiceClient.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/utilities/WebServiceAddress.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace {

// For example, the name "api_paste_code" and the value "a+b&c" give "api_paste_code=a%2Bb%26c".
// The name is not escaped, so it must be plain ASCII without "&" or "=".
QByteArray field(const char* name, const QString& value)
{
    // Everything but the unreserved characters is escaped, so the value can
    // never end its field or start another one.
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// The first characters of an answer, on one line, for a message.
QString excerpt(const QByteArray& body)
{
    // simplified() comes first, turning line breaks into spaces; if control characters were
    // removed first, "a\nb" would become "ab".
    QString text = QString::fromUtf8(body).simplified();
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    constexpr int limit = 200;
    if (characterCount(text) > limit)
        text = leadingCharacters(text, limit) + QStringLiteral("...");
    return text;
}

} // namespace

PasteServiceClient::PasteServiceClient(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{}

PasteServiceClient::~PasteServiceClient() = default;

QNetworkAccessManager* PasteServiceClient::network()
{
    // The manager is a child of the client, so it goes when the client goes, and later requests
    // use it again.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

bool PasteServiceClient::hasDeveloperKey() const
{
    // A key of nothing but spaces counts as no key; formBody trims in the same way before sending
    // it.
    return !m_settings.stringForKey(DefaultsKey::PastebinDeveloperKey).trimmed().isEmpty();
}

QUrl PasteServiceClient::postAddress(QString* problem) const
{
    QString text = m_settings.stringForKey(DefaultsKey::PastebinAPIAddress).trimmed();
    // An empty or blank setting means the default address, not an error.
    if (text.isEmpty())
        text = QString::fromLatin1(kDefaultAddress);
    return secureServiceAddress(text, QStringLiteral("paste service"), problem);
}

QByteArray PasteServiceClient::formBody(const QString& text, const QString& format,
                                        const QString& name) const
{
    QString pasteName = name;
    if (pasteName.isEmpty()) {
        // A stored title is used even when it is an empty text; the default name serves only when
        // the setting holds no text at all.
        const QVariant title = m_settings.object(DefaultsKey::quickPasteTitle);
        pasteName = title.typeId() == QMetaType::QString ? title.toString()
                                                         : QString::fromLatin1(kDefaultPasteName);
    }
    const bool makePrivate = m_settings.boolForKey(DefaultsKey::SwitchState);
    const QList<QByteArray> fields{
        field("api_option", QStringLiteral("paste")),
        field("api_user_key", QString()),
        field("api_paste_private", makePrivate ? QStringLiteral("1") : QStringLiteral("0")),
        field("api_paste_name", pasteName),
        field("api_paste_expire_date", QStringLiteral("N")),
        field("api_paste_format", format.isEmpty() ? QStringLiteral("text") : format),
        field("api_dev_key", m_settings.stringForKey(DefaultsKey::PastebinDeveloperKey).trimmed()),
        field("api_paste_code", text),
    };
    return fields.join('&');
}

PasteServiceResult PasteServiceClient::resultOfAnswer(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body).trimmed();
    if (text.isEmpty())
        return {QString(), QStringLiteral("The paste service sent an empty answer.")};
    // The text is already trimmed, so any white space left lies inside it and shows that the
    // answer is a sentence, such as "Bad request", and not a link.
    const bool oneWord = std::none_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control;
    });
    const QUrl url(text, QUrl::StrictMode);
    // The raw bytes are checked for UTF-8 because fromUtf8 puts replacement characters in place of
    // broken ones and reports no error.
    if (!isValidUtf8(body) || !oneWord || !url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {
            QString(),
            QStringLiteral("The paste service did not answer with a link: %1").arg(excerpt(body))};
    return {url.toString(QUrl::FullyEncoded), QString()};
}

void PasteServiceClient::finish(const Completion& completion, const PasteServiceResult& result)
{
    if (completion)
        completion(result);
}

void PasteServiceClient::postToPastebin(const QString& text, const QString& format,
                                        const QString& name, Completion completion)
{
    QString problem;
    const QUrl address = postAddress(&problem);
    // The address problem is reported first; a missing key is looked for only when the address is
    // usable. This relies on postAddress filling in a reason whenever it refuses an address.
    if (problem.isEmpty() && !hasDeveloperKey())
        problem = QStringLiteral("No developer key for the paste service is set.");
    if (!problem.isEmpty()) {
        qWarning("error=%s", qPrintable(problem));
        // The failure is delivered later, so a caller sees the completion run after this call has
        // returned, as with an answer from the network.
        Dispatch::mainAsync(this, [this, completion, problem] {
            finish(completion, {QString(), problem});
        });
        return;
    }

    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
    // A paste service answers in place; a redirect is not followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network()->post(request, formBody(text, format, name));

    // Shared by the two handlers below, which run after this function has returned and its locals
    // are gone.
    auto tooLarge = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
        // Nothing reads the reply before it finishes, so bytesAvailable() grows with the whole
        // body received so far. The flag must be set before abort(), as abort() itself brings on
        // the finished handler, which would otherwise report a plain cancelled request.
        if (reply->bytesAvailable() > kMaxReplyBytes) {
            *tooLarge = true;
            reply->abort();
        }
    });
    // The client is the context object: if it is destroyed first, this handler doesn't run and the
    // completion is not called.
    connect(reply, &QNetworkReply::finished, this, [this, reply, tooLarge, completion] {
        // The reply is still emitting its signal here, so it is deleted later and not at once.
        reply->deleteLater();
        if (*tooLarge) {
            qWarning("error=the answer is longer than %lld bytes", kMaxReplyBytes);
            finish(completion,
                   {QString(), QStringLiteral("The paste service sent an answer that is too long "
                                              "to be a link.")});
            return;
        }
        // An error without an HTTP status means that no HTTP answer came, such as a failed
        // connection. An answer like 404 also sets an error, but it has a status and gets the
        // message below.
        if (reply->error() != QNetworkReply::NoError &&
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isNull()) {
            qWarning("error=%s", qPrintable(reply->errorString()));
            finish(completion, {QString(), reply->errorString()});
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Redirects end here as well, since they are not followed and their status is not 200.
        if (status != 200) {
            // With an empty reason phrase the text would end in "status 404 ."; the replace makes
            // that "status 404.".
            const QString response =
                QStringLiteral("The paste service answered with status %1 %2.")
                    .arg(status)
                    .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                    .replace(QStringLiteral(" ."), QStringLiteral("."));
            qWarning("statusCode should be 200, but is %d", status);
            qWarning("response = %s", qPrintable(response));
            finish(completion, {QString(), response});
            return;
        }
        const QByteArray body = reply->readAll();
        const PasteServiceResult result = resultOfAnswer(body);
        if (result.succeeded())
            qInfo("%s", qPrintable(result.link));
        else
            qWarning("error=%s", qPrintable(result.failure));
        finish(completion, result);
    });
}
