/*
 * Shows a page that a helper process draws into a native child window, or a notice when that isn't
 * possible. load() and showEvent() open the page through the client, which gives it an id; later
 * commands carry that id, and the helper's events come back through handleEvent(). A zero m_id
 * means no page is open, while m_wanted and m_location remember what to open again after the page
 * was lost.
 */
#include "platform/web/HostedWebPage.h"

#include "platform/web/WebHelperClient.h"
#include "platform/web/WebHelperProtocol.h"
#include "platform/x11/ChildWindows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QStackedLayout>

namespace P = WebHelperProtocol;

HostedWebPage::HostedWebPage(WebHelperClient& client, Kind kind, QWidget* parent)
    : QWidget(parent), m_client(&client), m_kind(kind), m_surface(new QWidget(this)),
      m_notice(new QLabel(this)), m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("HostedWebPage"));
    m_surface->setObjectName(QStringLiteral("surface"));
    // A window of its own for the helper's to live in; the window it sits in
    // stays as it is.
    m_surface->setAttribute(Qt::WA_NativeWindow);
    m_surface->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // The filter notices when the surface gets another native window, which the helper's page
    // can't follow.
    m_surface->installEventFilter(this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setMargin(16);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_surface);
    m_stack->addWidget(m_notice);
}

HostedWebPage::~HostedWebPage()
{
    release();
}

void HostedWebPage::load(const QString& location)
{
    // Kept even when the page is open already, since a later open() loads from here.
    m_location = location;
    m_wanted = true;
    if (m_id && m_client)
        m_client->sendToPage(m_id, P::kLoadPage, {{P::kLocation, location}});
    else
        open();
}

void HostedWebPage::stop()
{
    if (m_id && m_client)
        m_client->sendToPage(m_id, P::kStopPage);
}

QString HostedWebPage::unavailableText() const
{
    // The visible widget is the state: there is no separate flag for being unavailable.
    return m_stack->currentWidget() == m_notice ? m_notice->text() : QString();
}

void HostedWebPage::open()
{
    if (!m_client) {
        showUnavailable(WebHelperClient::unavailableText());
        return;
    }
    // This also takes away an earlier notice, so unavailableText() is empty again during the new
    // attempt.
    m_stack->setCurrentWidget(m_surface);
    // Off X11 (tests on the offscreen platform) the helper shows the page on
    // its own.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    // Zero tells the helper that there is no window to live in, and release() that there are no
    // child windows to let go.
    m_host = x11 ? m_surface->winId() : 0;
    const QSize size = m_surface->size();
    m_id = m_client->openPage(this,
                              {{P::kKind, m_kind == Kind::SvgViewer ? QLatin1String(P::kSvgViewer)
                                                                    : QLatin1String(P::kAboutPage)},
                               {P::kLocation, m_location},
                               {P::kHost, QString::number(m_host)},
                               {P::kWidth, size.width()},
                               {P::kHeight, size.height()}});
    if (!m_id) {
        // Said from the event loop: whoever made the page hears it.
        QMetaObject::invokeMethod(
            this, [this] { showUnavailable(WebHelperClient::unavailableText()); },
            Qt::QueuedConnection);
        return;
    }
    // A page may be loaded before its widget is shown, so the helper is told at once whether it
    // can be seen.
    m_client->setPageVisible(m_id, isVisible());
}

void HostedWebPage::release()
{
    if (!m_id)
        return;
    // The helper's window goes with the helper's page, not with ours.
    if (m_host)
        releaseChildWindows(m_host);
    if (m_client)
        m_client->closePage(m_id);
    m_id = 0;
    m_host = 0;
}

void HostedWebPage::showUnavailable(const QString& text)
{
    m_notice->setText(text);
    m_stack->setCurrentWidget(m_notice);
    // All three signals are sent, so a listener that waits for the end of loading, for an error or
    // for the result gets its answer.
    Q_EMIT loadingChanged(false);
    Q_EMIT errorChanged(text);
    Q_EMIT loadFinished(false);
}

void HostedWebPage::handleEvent(const QString& name, const QJsonObject& fields)
{
    // Events with other names are ignored, and a missing field reads as false or as an empty text.
    if (name == QLatin1String(P::kPageLoading))
        Q_EMIT loadingChanged(fields.value(P::kLoading).toBool());
    else if (name == QLatin1String(P::kPageError))
        Q_EMIT errorChanged(fields.value(P::kError).toString());
    else if (name == QLatin1String(P::kPageLoaded))
        Q_EMIT loadFinished(fields.value(P::kOk).toBool());
}

void HostedWebPage::helperGone(const QString& text)
{
    // Cleared first, so that nothing more is sent to a page that no longer exists and open()
    // starts afresh.
    m_id = 0;
    m_host = 0;
    // A text means the helper can't be had, and the notice stays until the next load(). Without
    // one the page is reopened at once if visible; a hidden page waits for showEvent().
    if (!text.isEmpty())
        showUnavailable(text);
    else if (isVisible() && m_wanted)
        open();
}

void HostedWebPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_id && m_client)
        m_client->sendToPage(m_id, P::kResizePage,
                             {{P::kWidth, m_surface->width()}, {P::kHeight, m_surface->height()}});
}

void HostedWebPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_id && m_client)
        m_client->setPageVisible(m_id, true);
    else if (m_wanted && unavailableText().isEmpty())
        open();
}

void HostedWebPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_id && m_client)
        m_client->setPageVisible(m_id, false);
}

bool HostedWebPage::eventFilter(QObject* watched, QEvent* event)
{
    // Moved to another window, the surface has a new native window and the
    // helper's went with the old one: the page is opened again in the new.
    if (watched == m_surface && event->type() == QEvent::WinIdChange && m_id &&
        m_surface->internalWinId() != m_host) {
        if (m_client)
            m_client->closePage(m_id);
        m_id = 0;
        m_host = 0;
        // Left to the event loop, so that the change of window is over before open() asks for the
        // new window's id.
        if (m_wanted)
            QMetaObject::invokeMethod(this, &HostedWebPage::open, Qt::QueuedConnection);
    }
    // The event is only observed here; the surface still gets it.
    return QWidget::eventFilter(watched, event);
}
