#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class HostedWebPage;
class QLocalServer;
class QProcess;
class QTemporaryDir;
class QTimer;
class UnavailablePageWindow;
class WebHelperChannel;

// The program's end of the web helper, tessarine-web: the process that shows
// every web page (the AI chat window, the SVG windows and viewers, the About
// page), so that the web engine and the graphics stack it loads never enter
// the program itself. The helper is started when a page is first asked for;
// it is told to go once nothing of it has been on the screen for the idle
// time, and it goes by itself when the program ends, however it ends.
//
// The channel is a local socket in a private folder (mode 0700). The one
// connection taken is that of the process this client started, by the
// kernel's record of the peer (its pid and user); any other is closed before
// a byte of it is read, with one console line, and once the helper is in,
// the socket is removed. The helper checks the same of us.
//
// A helper that is missing, doesn't connect in time or ends unexpectedly is
// one console line; the pages it hosted say they can't be shown, and a window
// asked of it while it couldn't start says so instead of showing the page.
class WebHelperClient : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleMs = 30000;
    static constexpr int kConnectTimeoutMs = 30000;

    struct Settings {
        // The helper's executable.
        QString program;
        // Where the channel's private folder is made; the system's temporary
        // folder when empty or when a socket's name would be too long there.
        QString channelFolder;
        int idleMs = kIdleMs;
    };

    // The AI chat window as the program asks for it.
    struct ChatWindow {
        QString title;         // for the window that says it can't be shown
        QString address;       // the page (the setting as it stands)
        QString storageFolder; // the web profile's folder
    };

    explicit WebHelperClient(Settings settings, QObject* parent = nullptr);
    ~WebHelperClient() override;

    // tessarine-web beside the running program.
    static QString helperBesideProgram();
    // What is shown in place of a page or window the helper can't show.
    static QString unavailableText();

    // Shows the chat window in front and loads its page.
    void showChatWindow(const ChatWindow& chat);
    // Hides a visible chat window, else shows it.
    void toggleChatWindow(const ChatWindow& chat);
    // A new SVG window; `closed` runs once when it is closed or has gone with
    // the helper.
    void openSvgWindow(const QString& location, const QString& title, std::function<void()> closed);

    bool isRunning() const;
    // Why the last helper could not be started or ended unexpectedly, as the
    // console said it; empty once a helper has connected.
    QString lastProblem() const { return m_lastProblem; }
    // The helper's process id; 0 while none runs.
    qint64 helperPid() const;
    // The channel's socket while the helper is being started.
    QString channelPath() const;

Q_SIGNALS:
    void helperConnected();
    // The helper ended, asked to or not.
    void helperEnded();

private:
    friend class HostedWebPage;
    // For the hosted pages: opens a page (its id), commands it, closes it.
    int openPage(HostedWebPage* page, QJsonObject request);
    void sendToPage(int page, const QString& command, QJsonObject fields = {});
    void setPageVisible(int page, bool visible);
    void closePage(int page);

    struct Message {
        QString name;
        QJsonObject fields;
        // The window's title, for the window that says it can't be shown.
        QString title;
    };

    bool ensureStarted();
    bool startProcess();
    void sendNow(const Message& message);
    void post(const QString& name, QJsonObject fields, const QString& title = QString());
    void acceptConnection();
    void handleEvent(const QString& name, const QJsonObject& fields);
    void processEnded(QProcess* process, const QString& problem);
    void stopHelper();
    void updateIdleTimer();
    void showUnavailable(const QString& title);

    Settings m_settings;
    std::unique_ptr<QTemporaryDir> m_channelFolder;
    QLocalServer* m_server = nullptr;
    QProcess* m_process = nullptr;
    WebHelperChannel* m_channel = nullptr;
    QTimer* m_connectTimer = nullptr;
    QTimer* m_idleTimer = nullptr;
    QTimer* m_killTimer = nullptr;
    bool m_stopping = false;
    // Why the helper is being stopped against its will, for the console.
    QString m_endProblem;
    QString m_lastProblem;
    QList<Message> m_queue;

    int m_lastId = 0;
    QHash<int, QPointer<HostedWebPage>> m_pages;
    QSet<int> m_visiblePages;
    // Pages and windows the running helper was told to open.
    QSet<int> m_sentPages;
    QSet<int> m_sentWindows;
    QHash<int, std::function<void()>> m_svgWindows;
    bool m_chatVisible = false;
    // Where the user left the chat window, for a helper started later.
    QRect m_chatFrame;
    QHash<QString, QPointer<UnavailablePageWindow>> m_unavailable;
};
