/*
 * Turns named commands with JSON fields into calls on three kinds of windows: one chat window, SVG
 * editor windows and embedded pages. The program picks the ids of the last two; they key the hash
 * tables here and go back with the reports, so both sides speak of the same window. Commands
 * arrive through the channel's signal and are sorted by name, while reports leave from signal
 * handlers and from an event filter on the chat window. SVG windows and SVG pages share one
 * profile, made on first need, which has to outlive them.
 */
#include "webhelper/WebHelperService.h"

#include "editors/ai/AiChatWindow.h"
#include "editors/svg/SvgEditor.h"
#include "editors/svg/SvgPageProfile.h"
#include "editors/svg/SvgWebView.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/web/WebHelperChannel.h"
#include "platform/web/WebHelperProtocol.h"
#include "platform/x11/WindowGeometry.h"
#include "webhelper/EmbeddedPage.h"

#include <QEvent>
#include <QJsonArray>
#include <QWebEngineView>

namespace P = WebHelperProtocol;

namespace {

// A positive id of the program's, else 0.
int idOf(const QJsonValue& value)
{
    // toInt() gives 0 for what is not a whole number, so 7 stays 7, while -3, 2.5, the text "7"
    // and a missing field all come out as 0, which no table holds as a key.
    const int id = value.toInt();
    return id > 0 ? id : 0;
}

void refuse(const QString& name, const char* why)
{
    qWarning("The web helper ignored the command \"%s\": %s", qPrintable(name), why);
}

} // namespace

WebHelperService::WebHelperService(WebHelperChannel& channel, QObject* parent)
    : QObject(parent), m_channel(channel), m_chatSettings(std::make_unique<Settings>(QString()))
{
    connect(&m_channel, &WebHelperChannel::received, this, &WebHelperService::handleCommand);
}

WebHelperService::~WebHelperService()
{
    // Every page goes before the profile it was made on.
    for (const QPointer<EmbeddedPage>& page : std::as_const(m_pages))
        delete page.data();
    for (const QPointer<SvgEditor>& window : std::as_const(m_windows))
        delete window.data();
    // The profile has no parent, so it is deleted by hand; if no SVG was opened it is still null
    // and this does nothing.
    delete m_svgPages;
    // reset() clears the pointer before it deletes the window, so a Hide event sent during the
    // deletion fails the filter's first test and is not reported.
    m_chat.reset();
}

void WebHelperService::handleCommand(const QString& name, const QJsonObject& fields)
{
    if (name == QLatin1String(P::kShowChat) || name == QLatin1String(P::kToggleChat)) {
        showChat(fields, name == QLatin1String(P::kToggleChat));
        return;
    }
    if (name == QLatin1String(P::kOpenSvgWindow)) {
        openSvgWindow(fields);
        return;
    }
    if (name == QLatin1String(P::kOpenPage)) {
        openPage(fields);
        return;
    }
    const bool pageCommand =
        name == QLatin1String(P::kLoadPage) || name == QLatin1String(P::kStopPage) ||
        name == QLatin1String(P::kResizePage) || name == QLatin1String(P::kClosePage);
    if (!pageCommand) {
        refuse(name, "unknown");
        return;
    }
    const int id = idOf(fields.value(P::kPage));
    // A bad id reads as 0, which openPage() never stores, so it ends in the same null pointer as a
    // page already closed.
    const QPointer<EmbeddedPage> page = m_pages.value(id);
    if (!page) {
        // A page closed while its command was on the way.
        return;
    }
    if (name == QLatin1String(P::kLoadPage)) {
        loadPage(*page, fields.value(P::kLocation).toString());
    } else if (name == QLatin1String(P::kStopPage)) {
        if (auto* view = qobject_cast<QWebEngineView*>(page->content()))
            view->stop();
    } else if (name == QLatin1String(P::kResizePage)) {
        // A missing width or height reads as 0, and setPageSize() raises it to 1; 20000 is cut to
        // 16384.
        page->setPageSize(QSize(fields.value(P::kWidth).toInt(), fields.value(P::kHeight).toInt()));
    } else {
        // The entry goes first, so the table never names a page being deleted; the local pointer
        // still reaches it. The id is then free for a new page.
        m_pages.remove(id);
        delete page.data();
    }
}

void WebHelperService::showChat(const QJsonObject& fields, bool toggle)
{
    // The window is made once and kept, so the storage and frame fields count in the first command
    // and are not read in later ones.
    if (!m_chat) {
        m_chat =
            std::make_unique<AiChatWindow>(*m_chatSettings, fields.value(P::kStorage).toString());
        const QRect frame = P::frameFromJson(fields.value(P::kFrame));
        if (frame.isValid())
            m_chat->placeAt(frame);
        // Installed before the window is first shown, so that first Show is reported as well.
        m_chat->installEventFilter(this);
    }
    // Done for each command, not just the first, so a changed address reaches the settings the
    // window was built on.
    m_chatSettings->registerDefaults(
        {{QString(DefaultsKey::AIChatPageAddress), fields.value(P::kAddress).toString()}});
    if (toggle)
        m_chat->toggleWindow();
    else
        m_chat->showWindow();
}

void WebHelperService::openSvgWindow(const QJsonObject& fields)
{
    const int id = idOf(fields.value(P::kWindow));
    // A second window under a used id would push the first out of the table, and its closing would
    // then remove the wrong entry.
    if (!id || m_windows.contains(id)) {
        refuse(QString::fromLatin1(P::kOpenSvgWindow), "no new window id");
        return;
    }
    auto* window = new SvgEditor(svgPages());
    m_windows.insert(id, window);
    connect(window, &QObject::destroyed, this, [this, id] {
        m_windows.remove(id);
        m_channel.send(P::kWindowClosed, {{P::kWindow, id}});
    });
    window->urlToLoad = fields.value(P::kLocation).toString();
    window->showWindow();
}

void WebHelperService::openPage(const QJsonObject& fields)
{
    const int id = idOf(fields.value(P::kPage));
    const QString kind = fields.value(P::kKind).toString();
    if (!id || m_pages.contains(id)) {
        refuse(QString::fromLatin1(P::kOpenPage), "no new page id");
        return;
    }
    // The native window id travels as text. Text that is no number gives 0, and the page then
    // becomes a window of its own.
    const WId host = fields.value(P::kHost).toString().toULongLong();
    const QSize size(fields.value(P::kWidth).toInt(), fields.value(P::kHeight).toInt());
    const QString location = fields.value(P::kLocation).toString();
    QWidget* content = nullptr;
    if (kind == QLatin1String(P::kSvgViewer)) {
        auto* viewer = new SvgWebView(svgPages(), nullptr);
        // The id is captured by value, so each report names its page without a search of the
        // table.
        connect(viewer, &SvgWebView::isLoadingChanged, this, [this, id](bool loading) {
            m_channel.send(P::kPageLoading, {{P::kPage, id}, {P::kLoading, loading}});
        });
        connect(viewer, &SvgWebView::errorChanged, this, [this, id](const QString& error) {
            m_channel.send(P::kPageError, {{P::kPage, id}, {P::kError, error}});
        });
        content = viewer;
    } else if (kind == QLatin1String(P::kAboutPage)) {
        auto* view = new QWebEngineView;
        view->setObjectName(QStringLiteral("webView"));
        connect(view, &QWebEngineView::loadFinished, this, [this, id](bool ok) {
            m_channel.send(P::kPageLoaded, {{P::kPage, id}, {P::kOk, ok}});
        });
        content = view;
    } else {
        refuse(QString::fromLatin1(P::kOpenPage), "no such kind of page");
        return;
    }
    auto* page = new EmbeddedPage(content, host, size);
    m_pages.insert(id, page);
    // The page must be in the table by now: loadPage() finds its id there when it has to report a
    // refused location.
    loadPage(*page, location);
}

void WebHelperService::loadPage(EmbeddedPage& page, const QString& location)
{
    if (auto* viewer = qobject_cast<SvgWebView*>(page.content())) {
        viewer->setUrlString(location);
        return;
    }
    auto* view = qobject_cast<QWebEngineView*>(page.content());
    // Strict parsing leaves malformed text invalid instead of mending it. A location with no
    // scheme may still parse, but it fails the scheme test below, as a file: one does.
    const QUrl url(location, QUrl::StrictMode);
    if (!view)
        return;
    // The About page is a page of the web; nothing of this computer's.
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        qWarning("The web helper does not show \"%s\" as the About page: not a web address",
                 qPrintable(location));
        // No load starts here, so loadFinished will not come from the view; the failure is sent in
        // its place, and the program still gets an answer.
        m_channel.send(P::kPageLoaded, {{P::kPage, m_pages.key(&page)}, {P::kOk, false}});
        return;
    }
    view->load(url);
}

SvgPageProfile& WebHelperService::svgPages()
{
    if (!m_svgPages)
        m_svgPages = new SvgPageProfile();
    return *m_svgPages;
}

bool WebHelperService::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_chat || watched != m_chat.get())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        // Where the user left the window is read from the window itself,
        // while it still shows: the window manager's last move may not have
        // reached us as an event yet (a busy machine, a hot key pressed
        // right after the move).
        m_chatClosedAt = windowGeometryOnScreen(m_chat->winId());
        break;
    case QEvent::Show:
    case QEvent::Hide: {
        const bool shown = event->type() == QEvent::Show;
        // A closed window reports the frame saved at Close; one hidden without a Close, or just
        // shown, reports what Qt knows. If Qt still has it at 100,100 but the window system had it
        // at 300,200 on closing, Hide sends 300,200.
        const QRect frame = !shown && m_chatClosedAt ? *m_chatClosedAt : m_chat->geometry();
        // A saved frame serves one report; kept longer, it would give a later Hide an old
        // position.
        m_chatClosedAt.reset();
        m_channel.send(P::kChatVisible, {{P::kVisible, shown}, {P::kFrame, P::frameToJson(frame)}});
        break;
    }
    default:
        break;
    }
    // The base class returns false, so the window still handles the events observed here.
    return QObject::eventFilter(watched, event);
}
