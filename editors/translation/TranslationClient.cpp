/*
 * Turns a text and two language codes into one GET request, and the answer into a
 * TranslationOutcome. A new request first cancels the one under way, then checks the setting and
 * the text's length, and only then goes to the network. m_reply names the reply whose answer is
 * still wanted: it is set when a request is sent and cleared before the callback runs, so a
 * callback may start the next request.
 */
#include "editors/translation/TranslationClient.h"

#include "foundation/utilities/TextHelpers.h"
#include "foundation/utilities/WebServiceAddress.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {

TranslationOutcome failure(const QString& message)
{
    return {std::nullopt, message};
}

} // namespace

TranslationClient::TranslationClient(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_network(new QNetworkAccessManager(this))
{}

TranslationClient::~TranslationClient()
{
    // Done here while m_reply still exists; m_network is a child and is deleted only later, by
    // QObject's destructor.
    cancel();
}

QUrl TranslationClient::serviceAddress(QString* problem) const
{
    // Trimmed, so a setting of nothing but spaces counts as not set.
    const QString text = m_settings.stringForKey(DefaultsKey::TranslationServiceAddress).trimmed();
    if (text.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("Translation isn't set up: no translation service address "
                                      "is set (setting \"%1\").")
                           .arg(DefaultsKey::TranslationServiceAddress);
        return {};
    }
    return secureServiceAddress(text, QStringLiteral("translation service"), problem);
}

QUrl TranslationClient::requestAddress(const QUrl& service, const QString& text,
                                       const QString& source, const QString& target)
{
    // Only scheme, host and port are taken over, so a path or query in the setting has no effect.
    // Without an explicit port, port() is -1, which setPort() takes as the scheme's default.
    QUrl url;
    url.setScheme(service.scheme());
    url.setHost(service.host());
    url.setPort(service.port());
    url.setPath(QStringLiteral("/translate_a/single"));
    // Every value fully encoded: the text's "&", "=", "+", "/" and "?" can't
    // end its field or start another.
    const auto encoded = [](const QString& value) {
        // For example "a&b=c" becomes "a%26b%3Dc". The encoded form is pure ASCII, so fromLatin1
        // loses nothing.
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("client"), QStringLiteral("gtx")},
                         {QStringLiteral("sl"), encoded(source)},
                         {QStringLiteral("tl"), encoded(target)},
                         {QStringLiteral("dt"), QStringLiteral("t")},
                         {QStringLiteral("dt"), QStringLiteral("t")},
                         {QStringLiteral("q"), encoded(text)}});
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// For example [[["Bon","Good "],["jour","day"]],null] gives "Bonjour". One malformed segment fails
// the whole answer, so a partial translation is never returned.
TranslationOutcome TranslationClient::parseReply(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failure(QStringLiteral("The translation service's answer is not JSON (%1).")
                           .arg(parseError.errorString()));
    const QString unexpected =
        QStringLiteral("The translation service's answer holds no translation.");
    if (!document.isArray())
        return failure(unexpected);
    const QJsonArray reply = document.array();
    if (reply.isEmpty() || !reply.first().isArray())
        return failure(unexpected);
    QString translation;
    // Kept apart from the text: [[[""]]] is a successful empty translation, while [[]] has no
    // segment and is a failure.
    bool anySegment = false;
    for (const QJsonValue& segment : reply.first().toArray()) {
        if (!segment.isArray())
            return failure(unexpected);
        const QJsonArray parts = segment.toArray();
        if (parts.isEmpty() || !parts.first().isString())
            return failure(unexpected);
        translation += parts.first().toString();
        anySegment = true;
    }
    if (!anySegment)
        return failure(unexpected);
    return {translation, QString()};
}

void TranslationClient::finishLater(Completion done, TranslationOutcome outcome)
{
    // Queued on this object, so the caller has returned before `done` runs, and the call is
    // dropped if the client is destroyed first.
    QMetaObject::invokeMethod(
        this, [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
        Qt::QueuedConnection);
}

void TranslationClient::cancel()
{
    if (QNetworkReply* reply = m_reply.data()) {
        // Cleared and disconnected before abort(), which can emit finished at once; the handler
        // would otherwise run for a dropped request. With the handler gone, the reply has to be
        // deleted here.
        m_reply.clear();
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TranslationClient::requestTranslation(const QString& text, const QString& source,
                                           const QString& target, Completion done)
{
    // Comes before the checks, so a request with an empty text also drops the one under way; it
    // then ends without calling `done`.
    cancel();
    if (text.isEmpty() || source.isEmpty() || target.isEmpty())
        return;
    QString problem;
    const QUrl service = serviceAddress(&problem);
    if (service.isEmpty()) {
        finishLater(std::move(done), failure(problem));
        return;
    }
    if (characterCount(text) > kMaxTextCharacters) {
        finishLater(std::move(done),
                    failure(QStringLiteral("The text is too long to translate: at most %1 "
                                           "characters are sent.")
                                .arg(kMaxTextCharacters)));
        return;
    }
    QNetworkRequest request(requestAddress(service, text, source, target));
    // Ends the transfer when no bytes move for 30 seconds, so a silent service still leads to
    // finished and an answer for the caller.
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        // abort() leads to the finished handler below, which reports the oversized answer as one
        // that did not arrive whole.
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        if (m_reply != reply)
            return;
        m_reply.clear();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The attribute is missing when no HTTP answer came, for example for an unknown host, and
        // toInt() then gives 0.
        if (status == 0) {
            done(failure(QStringLiteral("The translation service can't be reached: %1")
                             .arg(reply->errorString())));
            return;
        }
        // Tested before error(), because Qt also reports statuses such as 404 as errors and the
        // number tells the user more.
        if (status != 200) {
            done(failure(
                QStringLiteral("The translation service answered with status %1.").arg(status)));
            return;
        }
        // A status of 200 only shows that the headers came; the body can still have been cut off.
        if (reply->error() != QNetworkReply::NoError) {
            done(failure(QStringLiteral("The translation service's answer did not arrive whole.")));
            return;
        }
        done(parseReply(reply->readAll()));
    });
}
