/*
 * Starts a helper process on demand, talks to it over a local socket and stops it when idle.
 * Requests pass through post(), which sends them over a connected channel or else queues them and
 * starts a helper; acceptConnection() sends the queue once that process connects. Events come back
 * to handleEvent() and are matched to pages and windows by id. When a helper ends, processEnded()
 * clears that run's state, starts another if requests waited behind a requested stop, and tells
 * pages and windows what they lost. m_stopping marks a stop that was asked for.
 */
#include "platform/web/WebHelperClient.h"

#include "platform/core/UserEnvironment.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/PeerProcess.h"
#include "platform/web/UnavailablePageWindow.h"
#include "platform/web/WebHelperChannel.h"
#include "platform/web/WebHelperProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace P = WebHelperProtocol;

namespace {

// A socket's path holds 107 bytes; the folder's name and the socket's add 30.
constexpr qsizetype kLongestChannelFolder = 72;
// How long a helper may take to end after its channel closed before it is killed.
constexpr int kGraceMs = 5000;

} // namespace

WebHelperClient::WebHelperClient(Settings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_connectTimer(new QTimer(this)),
      m_idleTimer(new QTimer(this)), m_killTimer(new QTimer(this))
{
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(kConnectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        if (!m_process || m_channel)
            return;
        // Set before the kill, because processEnded() prefers this text; without it the killed
        // helper would be reported as crashed.
        m_endProblem = QStringLiteral("The web helper did not connect within %1 seconds")
                           .arg(kConnectTimeoutMs / 1000);
        m_process->kill();
    });
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(m_settings.idleMs);
    connect(m_idleTimer, &QTimer::timeout, this, &WebHelperClient::stopHelper);
    m_killTimer->setSingleShot(true);
    m_killTimer->setInterval(kGraceMs);
    // Leaves m_endProblem empty, so a kill after stopHelper() still counts as a requested end.
    // When the channel closed unasked, m_stopping is false and the end is reported.
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

WebHelperClient::~WebHelperClient()
{
    // These windows have no parent, so nothing else deletes them with the client.
    for (const QPointer<UnavailablePageWindow>& window : std::as_const(m_unavailable))
        delete window.data();
    m_connectTimer->stop();
    m_idleTimer->stop();
    m_killTimer->stop();
    if (!m_process)
        return;
    // The helper ends when its channel closes; it keeps the chat page's login
    // on the way out, so it is given a moment.
    m_process->disconnect(this);
    m_stopping = true;
    if (m_channel) {
        m_channel->disconnect(this);
        m_channel->close();
    }
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(kGraceMs)) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString WebHelperClient::unavailableText()
{
    return QStringLiteral("This page can't be shown: the web helper isn't available.");
}

QString WebHelperClient::helperBesideProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tessarine-web");
}

bool WebHelperClient::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 WebHelperClient::helperPid() const
{
    return isRunning() ? m_process->processId() : 0;
}

QString WebHelperClient::channelPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}

void WebHelperClient::showChatWindow(const ChatWindow& chat)
{
    // A notice from an earlier failure goes away before the new attempt; if that fails too,
    // showUnavailable() shows the same window again.
    if (m_unavailable.value(chat.title))
        m_unavailable.value(chat.title)->close();
    QJsonObject fields{{P::kAddress, chat.address}, {P::kStorage, chat.storageFolder}};
    if (m_chatFrame.isValid())
        fields.insert(P::kFrame, P::frameToJson(m_chatFrame));
    post(P::kShowChat, fields, chat.title);
}

void WebHelperClient::toggleChatWindow(const ChatWindow& chat)
{
    // A visible notice stands for the chat window, so toggling closes it and asks the helper for
    // nothing.
    const QPointer<UnavailablePageWindow> notice = m_unavailable.value(chat.title);
    if (notice && notice->isVisible()) {
        notice->close();
        return;
    }
    QJsonObject fields{{P::kAddress, chat.address}, {P::kStorage, chat.storageFolder}};
    if (m_chatFrame.isValid())
        fields.insert(P::kFrame, P::frameToJson(m_chatFrame));
    // With a helper running, the helper decides between hiding and showing. With none, there is
    // nothing to hide, so the request is a plain show.
    post(isRunning() ? P::kToggleChat : P::kShowChat, fields, chat.title);
}

void WebHelperClient::openSvgWindow(const QString& location, const QString& title,
                                    std::function<void()> closed)
{
    // Windows and pages share one counter that starts at 1, which leaves 0 free to mean "no page".
    const int id = ++m_lastId;
    // Stored before post(), because when no helper can be started, post() ends in processEnded(),
    // which runs `closed` before this method returns.
    m_svgWindows.insert(id, std::move(closed));
    post(P::kOpenSvgWindow, {{P::kWindow, id}, {P::kLocation, location}}, title);
}

int WebHelperClient::openPage(HostedWebPage* page, QJsonObject request)
{
    // Checked before the page is registered: on failure the caller just gets 0, and processEnded()
    // has no entry through which to call the page back.
    if (!ensureStarted())
        return 0;
    const int id = ++m_lastId;
    m_pages.insert(id, page);
    request.insert(P::kPage, id);
    post(P::kOpenPage, request);
    return id;
}

// Commands for an id that isn't open are dropped. While the page's open message still waits in the
// queue, the command is folded into it: a resize from 400x300 to 640x480 during the start means
// the page is opened once, at 640x480.
void WebHelperClient::sendToPage(int page, const QString& command, QJsonObject fields)
{
    if (!m_pages.contains(page))
        return;
    fields.insert(P::kPage, page);
    // A page waiting to be opened is opened with its latest location.
    for (Message& message : m_queue) {
        if (message.name == QLatin1String(P::kOpenPage) &&
            message.fields.value(P::kPage).toInt() == page) {
            if (command == QLatin1String(P::kLoadPage))
                message.fields.insert(P::kLocation, fields.value(P::kLocation));
            else if (command == QLatin1String(P::kResizePage)) {
                message.fields.insert(P::kWidth, fields.value(P::kWidth));
                message.fields.insert(P::kHeight, fields.value(P::kHeight));
            }
            // Other commands are dropped here, since the helper has no such page yet for them to
            // act on.
            return;
        }
    }
    post(command, fields);
}

void WebHelperClient::setPageVisible(int page, bool visible)
{
    if (visible && m_pages.contains(page))
        m_visiblePages.insert(page);
    else
        m_visiblePages.remove(page);
    // Hidden pages stay in m_pages but don't keep the helper alive; only visible ones count as
    // use.
    updateIdleTimer();
}

// A page the helper was told to open is closed by message. One that still waits is taken out of
// the queue, so the helper never hears of it.
void WebHelperClient::closePage(int page)
{
    if (!m_pages.remove(page))
        return;
    m_visiblePages.remove(page);
    if (m_sentPages.remove(page) && m_channel)
        m_channel->send(P::kClosePage, {{P::kPage, page}});
    else
        m_queue.removeIf([page](const Message& message) {
            // Messages without a page field read as 0 here, which no id equals, so they stay
            // queued.
            return message.fields.value(P::kPage).toInt() == page;
        });
    updateIdleTimer();
}

bool WebHelperClient::ensureStarted()
{
    // While a helper is asked to go, what comes waits for the next one.
    return m_process || startProcess();
}

bool WebHelperClient::startProcess()
{
    // The limit is on bytes, not characters, as the socket path is stored encoded. A base of 72
    // bytes makes a path of 72 + 30 = 102, within the 107 allowed.
    QString base = m_settings.channelFolder;
    if (base.isEmpty() || !QDir(base).exists() || base.toLocal8Bit().size() > kLongestChannelFolder)
        base = QDir::tempPath();
    m_channelFolder =
        std::make_unique<QTemporaryDir>(base + QStringLiteral("/tessarine-web-XXXXXX"));
    if (!m_channelFolder->isValid()) {
        m_lastProblem = QStringLiteral("Cannot make the web helper's channel folder in %1: %2")
                            .arg(base, m_channelFolder->errorString());
        qWarning().noquote() << m_lastProblem;
        m_channelFolder.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &WebHelperClient::acceptConnection);
    const QString path = m_channelFolder->filePath(QStringLiteral("channel"));
    if (!m_server->listen(path)) {
        m_lastProblem = QStringLiteral("Cannot open the web helper's channel %1: %2")
                            .arg(path, m_server->errorString());
        qWarning().noquote() << m_lastProblem;
        delete m_server;
        m_server = nullptr;
        // Dropping the QTemporaryDir also removes the folder from disk.
        m_channelFolder.reset();
        return false;
    }

    auto* process = new QProcess(this);
    // Set before start(), as a set m_process is what keeps ensureStarted() from launching a second
    // helper.
    m_process = process;
    m_stopping = false;
    m_endProblem.clear();
    // The helper's output and errors go to the program's own console.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The helper starts in the user's environment, on the display platform
    // we run on: it shows its pages inside our windows.
    QProcessEnvironment environment = UserEnvironment::environment();
    if (!QGuiApplication::platformName().isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    // Queued: a program that can't be started may say so inside start().
    connect(
        process, &QProcess::errorOccurred, this,
        [this, process](QProcess::ProcessError error) {
            // A process that failed to start emits no finished(), so this is its way into
            // processEnded(). Other errors are left to finished() or the timers.
            if (error == QProcess::FailedToStart && process == m_process)
                processEnded(process, QStringLiteral("Cannot start the web helper %1: %2")
                                          .arg(m_settings.program, process->errorString()));
        },
        Qt::QueuedConnection);
    connect(process, &QProcess::finished, this,
            [this, process](int exitCode, QProcess::ExitStatus status) {
                // Exit code 0 gets this text too: processEnded() drops it only when the stop was
                // asked for.
                processEnded(process, status == QProcess::CrashExit
                                          ? QStringLiteral("The web helper crashed")
                                          : QStringLiteral("The web helper ended unexpectedly "
                                                           "(exit code %1)")
                                                .arg(exitCode));
            });
    // The helper learns the socket's path from its command line and has kConnectTimeoutMs, 30
    // seconds, to connect.
    process->start(m_settings.program, {QString::fromLatin1(P::kChannelOption), path});
    m_connectTimer->start();
    return true;
}

void WebHelperClient::post(const QString& name, QJsonObject fields, const QString& title)
{
    // A stopping helper's channel is not used even if still there, because a message sent to it
    // would go down with it; the queue keeps it for the next helper.
    if (m_channel && !m_stopping) {
        sendNow(Message{name, fields, title});
    } else {
        m_queue.append(Message{name, fields, title});
        if (!ensureStarted()) {
            // No helper: everything waiting is answered now.
            processEnded(nullptr, QString());
            return;
        }
    }
    updateIdleTimer();
}

// Notes which pages and windows this helper was told to open. processEnded() needs that to tell
// what was lost with the helper from what still waits in the queue.
void WebHelperClient::sendNow(const Message& message)
{
    if (message.name == QLatin1String(P::kOpenPage))
        m_sentPages.insert(message.fields.value(P::kPage).toInt());
    else if (message.name == QLatin1String(P::kOpenSvgWindow))
        m_sentWindows.insert(message.fields.value(P::kWindow).toInt());
    m_channel->send(message.name, message.fields);
}

void WebHelperClient::acceptConnection()
{
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        const std::optional<PeerProcess> peer = peerProcess(socket->socketDescriptor());
        // The pid must be that of the running process and the user our own. An unknown peer fails,
        // and so does a second connection while a channel exists.
        const bool ours = peer && m_process && !m_channel && peer->pid == m_process->processId() &&
                          peer->uid == qint64(::getuid());
        if (!ours) {
            qWarning("Refused a connection to the web helper's channel from process %lld: it is "
                     "not the helper this program started",
                     peer ? peer->pid : -1LL);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connectTimer->stop();
        m_lastProblem.clear();
        m_channel = new WebHelperChannel(socket, this);
        connect(m_channel, &WebHelperChannel::received, this, &WebHelperClient::handleEvent);
        connect(m_channel, &WebHelperChannel::closed, this, [this] {
            // The helper ends with its channel; one that doesn't is ended.
            if (!m_stopping)
                m_killTimer->start();
        });
        // Nobody else can connect from here on.
        m_server->close();
        // m_channel must be set by now, as sendNow() writes to it. The messages leave in the order
        // they were asked for, and the queue is emptied first, so later commands go straight to
        // the helper.
        for (const Message& message : std::exchange(m_queue, {}))
            sendNow(message);
        Q_EMIT helperConnected();
    }
}

void WebHelperClient::handleEvent(const QString& name, const QJsonObject& fields)
{
    if (name == QLatin1String(P::kChatVisible)) {
        m_chatVisible = fields.value(P::kVisible).toBool();
        const QRect frame = P::frameFromJson(fields.value(P::kFrame));
        // An invalid or missing frame leaves the last good one in place for the next show request.
        if (frame.isValid())
            m_chatFrame = frame;
    } else if (name == QLatin1String(P::kWindowClosed)) {
        // Taken out before it is called, so it can't run again when the helper ends, and it may
        // itself open a new window.
        const std::function<void()> closed = m_svgWindows.take(fields.value(P::kWindow).toInt());
        if (closed)
            closed();
    } else if (name == QLatin1String(P::kPageLoading) || name == QLatin1String(P::kPageError) ||
               name == QLatin1String(P::kPageLoaded)) {
        // An event for a page closed in the meantime finds no entry and is dropped.
        const QPointer<HostedWebPage> page = m_pages.value(fields.value(P::kPage).toInt());
        if (page)
            page->handleEvent(name, fields);
    } else {
        qWarning("Ignored the web helper's unknown message \"%s\"", qPrintable(name));
    }
    updateIdleTimer();
}

// Handles a helper's end, and with a null `process` the case that none could be started. It first
// resets the run, then sorts pages and windows into local lists, and calls out only at the end,
// because a callback may make new requests and must find the client in a settled state.
void WebHelperClient::processEnded(QProcess* process, const QString& problem)
{
    // Worked out before both members are reset below. A connect timeout sets m_endProblem, so its
    // kill is never taken for a requested end.
    const bool expected = m_stopping && m_endProblem.isEmpty();
    if (process) {
        // A late report about an earlier process must not tear down the one now running.
        if (process != m_process)
            return;
        if (!expected) {
            m_lastProblem = m_endProblem.isEmpty() ? problem : m_endProblem;
            qWarning().noquote() << m_lastProblem;
        }
        process->disconnect(this);
        // Deleted later, as this may run inside a signal of that same process.
        process->deleteLater();
    }
    m_process = nullptr;
    if (m_channel) {
        m_channel->disconnect(this);
        m_channel->deleteLater();
        m_channel = nullptr;
    }
    delete m_server;
    m_server = nullptr;
    m_channelFolder.reset();
    m_connectTimer->stop();
    m_idleTimer->stop();
    m_killTimer->stop();
    m_stopping = false;
    m_endProblem.clear();
    m_chatVisible = false;
    m_visiblePages.clear();

    // What the helper showed has gone with it.
    QList<QPointer<HostedWebPage>> gone;
    QList<QPointer<HostedWebPage>> failed;
    QList<std::function<void()>> closedWindows;
    // Pages the helper had open go quietly after a requested stop and with a notice after a
    // failure. Example: page 3 is open but hidden when the idle stop begins, and page 4 is asked
    // for meanwhile. Page 3 lands in `gone`; page 4 stays queued and is opened by the next helper.
    for (const int id : std::exchange(m_sentPages, {}))
        (expected ? gone : failed).append(m_pages.take(id));
    // Ids of windows closed earlier are still in this set; take() gives an empty function for
    // them, which the last loop skips.
    for (const int id : std::exchange(m_sentWindows, {}))
        closedWindows.append(m_svgWindows.take(id));
    // What came while it was asked to go is for the next one.
    const bool restarted = expected && !m_queue.isEmpty() && startProcess();
    // Reached after a failure, when nothing waits or when the restart failed. A new helper is
    // started here only after a requested stop, so one that crashes at its start isn't launched
    // over and over.
    if (!restarted) {
        for (const Message& message : std::exchange(m_queue, {})) {
            // Only requests for windows carry a title; hosted pages show the text in their own
            // widget through helperGone().
            if (!message.title.isEmpty())
                showUnavailable(message.title);
        }
        for (const QPointer<HostedWebPage>& page : std::exchange(m_pages, {}))
            failed.append(page);
        for (const std::function<void()>& closed : std::exchange(m_svgWindows, {}))
            closedWindows.append(closed);
    }
    for (const QPointer<HostedWebPage>& page : gone) {
        if (page)
            page->helperGone(QString());
    }
    for (const QPointer<HostedWebPage>& page : failed) {
        if (page)
            page->helperGone(unavailableText());
    }
    for (const std::function<void()>& closed : closedWindows) {
        if (closed)
            closed();
    }
    // Emitted last, also when no helper could be started and when a new one is already starting.
    Q_EMIT helperEnded();
}

void WebHelperClient::stopHelper()
{
    if (!m_process || m_stopping)
        return;
    // Set before the channel is closed, because closed() can arrive inside close() and its handler
    // looks at m_stopping.
    m_stopping = true;
    m_idleTimer->stop();
    m_killTimer->start();
    // Without a channel there is nothing the helper could notice closing, so it is killed. This
    // happens when the last request was withdrawn before it connected.
    if (m_channel)
        m_channel->close();
    else
        m_process->kill();
}

// Called after each change of use. A countdown under way is not started over: with the default 30
// seconds, a page hidden at 0 s and an event from it at 20 s still mean a stop at 30 s. New use
// cancels the countdown, and the next idle spell gets the full time.
void WebHelperClient::updateIdleTimer()
{
    const bool inUse =
        m_chatVisible || !m_svgWindows.isEmpty() || !m_visiblePages.isEmpty() || !m_queue.isEmpty();
    if (!m_process || m_stopping || inUse)
        m_idleTimer->stop();
    else if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

void WebHelperClient::showUnavailable(const QString& title)
{
    // One window for each title, used again after it was closed; a new one is made only when the
    // pointer is null.
    QPointer<UnavailablePageWindow>& window = m_unavailable[title];
    if (!window)
        window = new UnavailablePageWindow(title, unavailableText());
    window->showInFront();
}
