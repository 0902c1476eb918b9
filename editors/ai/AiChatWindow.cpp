#include "editors/ai/AiChatWindow.h"

#include "editors/ai/AiChatView.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/WebServiceAddress.h"
#include "foundation/utilities/WindowPlacement.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/Settings.h"

#include <QDir>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

AiChatWindow::AiChatWindow(Settings& settings, const QString& storageFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settings(settings)
{
    setObjectName(QStringLiteral("AiChatWindow"));
    setWindowTitle(QString(WindowTitle::AIChat));
    closeOnKeys(this, ClosingKeys::CtrlW);

    m_profile = new QWebEngineProfile(QStringLiteral("AIChat"), this);
    if (!storageFolder.isEmpty()) {
        QDir().mkpath(storageFolder);
        m_profile->setPersistentStoragePath(storageFolder);
        m_profile->setCachePath(QDir(storageFolder).filePath(QStringLiteral("Cache")));
    }
    // Session cookies too: many services keep their login in one.
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);

    m_webview = new AiChatView(this);
    m_webview->setObjectName(QStringLiteral("webview"));
    m_webview->setPage(new QWebEnginePage(m_profile, m_webview));
    // A page without a title is an unnamed document to a screen reader: it
    // takes the window's title.
    connect(m_webview->page(), &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        QString title = windowTitle();
        title.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\''), QStringLiteral("\\'"));
        m_webview->page()->runJavaScript(
            QStringLiteral("if (!document.title) document.title = '%1';").arg(title),
            QWebEngineScript::ApplicationWorld);
    });
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setMargin(24);

    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_webview);
    m_stack->addWidget(m_notice);
    resize(900, 700);

    QTimer::singleShot(0, this, [this] { m_webview->setFocus(); });
}

AiChatWindow::~AiChatWindow()
{
    // The page goes before the profile it uses.
    delete m_webview;
}

QUrl AiChatWindow::pageAddress(QString* problem) const
{
    const QString text = m_settings.stringForKey(DefaultsKey::AIChatPageAddress).trimmed();
    QString reason;
    QUrl url;
    if (text.isEmpty())
        reason = QStringLiteral("No AI chat page is set up (setting \"%1\").")
                     .arg(DefaultsKey::AIChatPageAddress);
    else
        url = webPageAddress(text, QStringLiteral("AI chat page"), &reason);
    if (problem)
        *problem = reason;
    return url;
}

void AiChatWindow::showWindow()
{
    // The page starts loading before the window is shown: loading gives the
    // web view its drawing surface, and a surface added to a window already
    // on the screen makes Qt replace that window with a new one, which
    // flashes and loses where the user had moved it.
    QString problem;
    const QUrl page = pageAddress(&problem);
    if (page.isEmpty()) {
        qWarning().noquote() << problem;
        m_notice->setText(problem);
        m_stack->setCurrentWidget(m_notice);
    } else {
        m_stack->setCurrentWidget(m_webview);
        m_webview->load(page);
    }
    show();
    if (!m_placed) {
        m_placed = true;
        centerOnScreen(this);
    }
    raise();
    activateWindow();
    m_webview->setFocus();
}

void AiChatWindow::toggleWindow()
{
    if (isVisible()) {
        close();
        return;
    }
    showWindow();
}

void AiChatWindow::placeAt(const QRect& geometry)
{
    setGeometry(geometry);
    m_placed = true;
}
