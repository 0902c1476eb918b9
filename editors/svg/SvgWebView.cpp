/*
 * Embeds the SVG page in a widget and reports its loading state. Setting the address or showing
 * the widget leads to updateView, which makes the loader and starts the load if the view model
 * holds none yet. The page's loading events then pass through the navigation methods to setState,
 * which emits a signal only for a value that changed.
 */
#include "editors/svg/SvgWebView.h"

#include "editors/svg/SvgViewModel.h"
#include "editors/svg/SvgWebPage.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

// Without a view model from the caller, the widget makes one of its own as a child.
SvgWebView::SvgWebView(SvgPageProfile& pages, SvgViewModel* viewModel, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel ? viewModel : new SvgViewModel(this)),
      m_webView(new QWebEngineView(this)), m_page(new SvgWebPage(pages, m_webView))
{
    m_webView->setPage(m_page);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);

    connect(
        m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                navigationStarted();
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                navigationFinished();
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                navigationFailed(
                    info.errorString().isEmpty()
                        ? QStringLiteral("The page could not be loaded (%1)").arg(info.errorCode())
                        : info.errorString());
                break;
            // A stopped load ends the loading state without setting an error.
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                navigationFinished();
                break;
            }
        });
}

// The page goes with the web view, before the profile it was made on.
SvgWebView::~SvgWebView() = default;

void SvgWebView::setUrlString(const std::optional<QString>& urlString)
{
    m_urlString = urlString;
    updateView();
}

void SvgWebView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updateView();
}

void SvgWebView::updateView()
{
    // A loader in the view model marks the page as loaded, so a later address is stored but not
    // loaded. If create fails, the loader stays empty and the next update tries again.
    if (!m_urlString || m_viewModel->svgImgLoader)
        return;
    m_viewModel->svgImgLoader = SvgImgLoader::create(*m_urlString);
    loadSvgLocation(*m_urlString, m_viewModel->svgImgLoader, *m_page);
}

void SvgWebView::navigationStarted()
{
    // Queued, so listeners run after the engine's callback has returned; the call is dropped if
    // the widget is gone by then.
    QMetaObject::invokeMethod(
        this, [this] { setState(true, QString()); }, Qt::QueuedConnection);
}

void SvgWebView::navigationFinished()
{
    QMetaObject::invokeMethod(
        this, [this] { setState(false, std::nullopt); }, Qt::QueuedConnection);
}

void SvgWebView::navigationFailed(const QString& error)
{
    QMetaObject::invokeMethod(
        this, [this, error] { setState(false, error); }, Qt::QueuedConnection);
}

void SvgWebView::setState(bool isLoading, const std::optional<QString>& error)
{
    if (isLoading != m_isLoading) {
        m_isLoading = isLoading;
        Q_EMIT isLoadingChanged(isLoading);
    }
    // No value leaves the last error as it is; an empty string, passed when a load starts, clears
    // it.
    if (error && *error != m_error) {
        m_error = *error;
        Q_EMIT errorChanged(m_error);
    }
}
