#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class Settings;

// What one post gave: the address of the new paste, or why there is none.
// Exactly one of the two is set.
struct PasteServiceResult {
    QString link;
    QString failure;
    bool succeeded() const { return failure.isEmpty(); }
};

// Posts a text to the paste service as a new paste, through its posting API:
// one form post, whose answer is the address of the paste.
//
// The address and the developer key are settings ("PastebinAPIAddress",
// "PastebinDeveloperKey"); without a key nothing is sent. The address must be
// HTTPS (plain HTTP is accepted only for this machine's own loopback
// addresses, where nothing leaves the computer). Every form field is
// percent-encoded, so a text holding "&", "=" or "+" arrives as written. An
// answer counts only when its status is 200 and its body is one web address;
// anything else is a failure with a message for the user.
class PasteServiceClient : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const PasteServiceResult&)>;

    static constexpr const char* kDefaultAddress = "https://pastebin.com/api/api_post.php";
    static constexpr const char* kDefaultPasteName = "Created with Tessarine";
    static constexpr int kTimeoutMs = 60000;
    // Longer answers are not a paste's address.
    static constexpr qint64 kMaxReplyBytes = 8192;

    explicit PasteServiceClient(Settings& settings, QObject* parent = nullptr);
    ~PasteServiceClient() override;

    // Sends the text as a new paste; an empty format means "text", an empty
    // name the "quickPasteTitle" setting, else "Created with Tessarine". The
    // completion runs once, on the GUI thread, never inside this call.
    void postToPastebin(const QString& text, const QString& format, const QString& name,
                        Completion completion);

    // The form body of a post, as sent.
    QByteArray formBody(const QString& text, const QString& format, const QString& name) const;
    // Where posts go; invalid, with the reason, when the setting names no
    // usable address.
    QUrl postAddress(QString* problem = nullptr) const;
    bool hasDeveloperKey() const;

    // The answer's body as a paste's address, or why it isn't one.
    static PasteServiceResult resultOfAnswer(const QByteArray& body);

private:
    void finish(const Completion& completion, const PasteServiceResult& result);

    Settings& m_settings;
    // Made for the first request: a network access manager loads plugins.
    QNetworkAccessManager* network();
    QNetworkAccessManager* m_network = nullptr;
};
