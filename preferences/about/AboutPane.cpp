/*
 * Shows a web page inside a preferences pane, with a spinner, a time limit and a failure message
 * around its loading. The first showing makes the web view and starts a load; later showings start
 * one only after a failure. A load begins in startLoad() and ends in firstLoadEnded(), which
 * either the page's report or the timer reaches first, and m_loading makes the later one count for
 * nothing. The buttons open the legal pages outside the pane.
 */
#include "preferences/about/AboutPane.h"

#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/web/HostedWebPage.h"
#include "platform/web/WebHelperClient.h"
#include "preferences/window/PaneHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kPageFailed = QStringLiteral(
    "The About page couldn't be loaded. Check the network connection; the page is asked for "
    "again the next time this pane is shown.");
// The %1 becomes either nothing or a colon and the reason, so the sentence reads whole both ways.
const QString kHelperFailed =
    QStringLiteral("The About page can't be shown: Tessarine's web helper (tessarine-web) isn't "
                   "available%1. The page is asked for again the next time this pane is shown.");

// What the pane says about a first load that failed: the network only when
// the page was asked of it.
QString failureText(const HostedWebPage* page, const WebHelperClient& webPages)
{
    // No text about an unavailable helper means that the page itself failed, so the network is
    // named.
    if (!page || page->unavailableText().isEmpty())
        return kPageFailed;
    const QString problem = webPages.lastProblem();
    // The reason continues a sentence, so its first letter is lowered: "Program missing" becomes
    // ": program missing".
    return kHelperFailed.arg(problem.isEmpty() ? QString()
                                               : QStringLiteral(": ") + problem.left(1).toLower() +
                                                     problem.mid(1));
}
} // namespace

AboutPane::AboutPane(const PreferencesServices& services, WebHelperClient& webPages,
                     const QUrl& aboutPage, QWidget* parent)
    : PreferencesPane(parent), m_services(services), m_webPages(webPages),
      m_aboutPage(aboutPage.isValid() ? aboutPage : WebLink::url(WebLink::About))
{
    setObjectName(QStringLiteral("AboutPane"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualFrontPage(); }, this);
    m_column->addWidget(m_header);

    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // An empty range makes the bar a busy indicator, as no progress is known.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumWidth(200);
    m_column->addWidget(m_progressBar, 0, Qt::AlignHCenter);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("messageLbl"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->hide();
    m_column->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    auto* privacy = new QPushButton(QStringLiteral("Privacy Policy"));
    privacy->setObjectName(QStringLiteral("privacyPolicyBtn"));
    auto* licence = new QPushButton(QStringLiteral("Licence Agreement"));
    licence->setObjectName(QStringLiteral("EULABtn"));
    buttons->addStretch(1);
    buttons->addWidget(privacy);
    buttons->addWidget(licence);
    m_column->addLayout(buttons);
    connect(privacy, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(WebLink::url(WebLink::Legal)); });
    connect(licence, &QPushButton::clicked, this,
            [this] { m_services.desktopApps.openUrl(WebLink::url(WebLink::Licence)); });

    m_timeout = new QTimer(this);
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(kLoadTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        if (!m_loading)
            return;
        // The stopped load may still report its end later; that report is
        // not the next load's.
        m_staleFailure = true;
        // Comes before stop(), so that a failure stop() reports at once finds m_loading false and
        // is dropped instead of ending the load twice.
        firstLoadEnded(false);
        m_webPage->stop();
    });
    setMinimumSize(640, 480);
}

AboutPane::~AboutPane() = default;

void AboutPane::setLoadTimeout(int milliseconds)
{
    m_timeout->setInterval(milliseconds);
}

void AboutPane::prepareToShow()
{
    m_header->setVersionTitle();
    // A page that loaded stays as it is, and a load still running is not restarted.
    if (!m_webPage)
        makeWebPage();
    else if (m_failed && !m_loading)
        startLoad();
}

void AboutPane::makeWebPage()
{
    m_webPage = new HostedWebPage(m_webPages, HostedWebPage::Kind::AboutPage, this);
    m_webPage->setObjectName(QStringLiteral("webView"));
    // Index 1 is right below the header and above the spinner; the stretch gives the page the
    // spare height.
    m_column->insertWidget(1, m_webPage, 1);
    connect(m_webPage, &HostedWebPage::loadFinished, this, [this](bool ok) {
        if (!m_loading)
            return;
        // One failure after a timeout is taken for the stopped load's. The current load goes on,
        // and its timer still runs, so it ends even if no other report comes.
        if (!ok && m_staleFailure) {
            m_staleFailure = false;
            return;
        }
        firstLoadEnded(ok);
    });
    startLoad();
}

void AboutPane::startLoad()
{
    // Set before load(), because the loadFinished handler ignores reports while this is false.
    m_loading = true;
    m_failed = false;
    m_progressBar->show();
    m_message->hide();
    m_timeout->start();
    m_webPage->load(m_aboutPage.toString(QUrl::FullyEncoded));
}

void AboutPane::firstLoadEnded(bool ok)
{
    // The state and the widgets are settled before loadEnded is sent, so a receiver sees the
    // finished state.
    m_loading = false;
    m_failed = !ok;
    if (ok)
        m_staleFailure = false;
    m_timeout->stop();
    m_progressBar->hide();
    if (!ok) {
        qInfo().noquote() << QStringLiteral("The About page did not load: ") +
                                 m_aboutPage.toString();
        m_message->setText(failureText(m_webPage, m_webPages));
        m_message->show();
    }
    Q_EMIT loadEnded(ok);
}
