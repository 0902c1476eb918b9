#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class Settings;

// What one translation request gave: the translated text, or a sentence for
// the user saying why there is none. Exactly one of the two is set.
struct TranslationOutcome {
    std::optional<QString> translation;
    QString error;
};

// Asks the web translation service for the translation of a text. The
// service's scheme, host and port are the setting "TranslationServiceAddress"
// (HTTPS, or plain HTTP to this machine); the path is "/translate_a/single"
// and every query value is percent-encoded, so "&", "=", "+" or "/" in the
// text reach the service as text. The request runs asynchronously; a new
// request replaces the one under way, whose answer is then never delivered.
class TranslationClient : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const TranslationOutcome&)>;

    static constexpr int kTimeoutMs = 30000;
    // Longer texts are not sent: the whole text travels in the address.
    static constexpr int kMaxTextCharacters = 5000;
    // Longer answers are not a translation of such a text.
    static constexpr qint64 kMaxReplyBytes = 4 * 1024 * 1024;

    explicit TranslationClient(Settings& settings, QObject* parent = nullptr);
    ~TranslationClient() override;

    // The service's address; empty with `problem` set when translation isn't
    // set up or the setting is not a usable address.
    QUrl serviceAddress(QString* problem = nullptr) const;

    // Starts the translation of `text` from the source to the target
    // language (service codes). `done` runs later on this thread, never from
    // inside this call, and not at all when a later request replaced this one.
    void requestTranslation(const QString& text, const QString& source, const QString& target,
                            Completion done);
    // Drops the request under way (its `done` never runs).
    void cancel();
    bool isBusy() const { return !m_reply.isNull(); }

    // The request's address for a service address.
    static QUrl requestAddress(const QUrl& service, const QString& text, const QString& source,
                               const QString& target);
    // The translation in an answer: a JSON array whose first element lists
    // the translated segments, each an array starting with its text; the
    // segments' texts are joined without a separator.
    static TranslationOutcome parseReply(const QByteArray& body);

private:
    void finishLater(Completion done, TranslationOutcome outcome);

    Settings& m_settings;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
};
