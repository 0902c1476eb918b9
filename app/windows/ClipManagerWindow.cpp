#include "app/windows/ClipManagerWindow.h"

#include "foundation/controls/SwitchToolButton.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QToolBar>

namespace {

QIcon themedIcon(const char* name, const char* fallback)
{
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    if (icon.isNull())
        icon = QIcon::fromTheme(QString::fromLatin1(fallback));
    return icon;
}

} // namespace

ClipManagerWindow::ClipManagerWindow(const QSize& contentSize, QWidget* parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(kTitle));
    // Its title is what the window's menu lists and a screen reader says;
    // the identifier stays its object name.
    QToolBar* toolbar = addToolBar(QStringLiteral("Toolbar"));
    toolbar->setObjectName(QString::fromLatin1(kToolbarIdentifier));
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolbar->setMovable(false);

    // The sidebar button stays pressed while the clip sets show; a press
    // switches the sidebar or, every other time, the detail column, so the
    // content sets its state (showSidebarShown) rather than the press.
    m_sidebarButton = new SwitchToolButton;
    m_sidebarButton->setIcon(themedIcon("view-sidetree", "view-list-details"));
    m_sidebarButton->setText(QStringLiteral("Sidebar"));
    m_sidebarButton->setToolTip(QStringLiteral("Show Clipsets"));
    m_sidebarButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_sidebarButton->setIconSize(toolbar->iconSize());
    m_sidebarButton->setChecked(true);
    m_sidebar = toolbar->addWidget(m_sidebarButton);
    m_sidebar->setObjectName(QStringLiteral("Sidebar"));
    m_sidebar->setText(QStringLiteral("Sidebar"));
    connect(m_sidebarButton, &QToolButton::clicked, m_sidebar, &QAction::trigger);
    connect(m_sidebar, &QAction::triggered, this, [this] { Q_EMIT sidebarTriggered(this); });

    m_dictation = toolbar->addAction(QStringLiteral("Dictation"));
    m_dictation->setObjectName(QStringLiteral("ClipTranscription"));
    m_dictation->setToolTip(QStringLiteral("Transcribe speech to text"));
    setDictationRunning(false);
    connect(m_dictation, &QAction::triggered, this, [this] { Q_EMIT dictationTriggered(this); });
    // Tab reaches the two buttons, before the content; a click leaves the
    // keyboard where it was.
    m_sidebarButton->setFocusPolicy(Qt::TabFocus);
    if (QWidget* button = toolbar->widgetForAction(m_dictation))
        button->setFocusPolicy(Qt::TabFocus);

    setCentralWidget(new QWidget(this));
    resize(contentSize.width(), contentSize.height() + toolbar->sizeHint().height());
}

ClipManagerWindow::~ClipManagerWindow() = default;

QToolButton* ClipManagerWindow::sidebarButton() const
{
    return m_sidebarButton;
}

void ClipManagerWindow::showSidebarShown(bool shown)
{
    m_sidebarButton->setChecked(shown);
}

void ClipManagerWindow::setDictationRunning(bool running)
{
    m_dictation->setIcon(running ? themedIcon("media-record", "audio-input-microphone")
                                 : themedIcon("audio-input-microphone", "media-record"));
    // The image names of the two states, for whoever looks at the button.
    m_dictation->setProperty("imageName", running ? QStringLiteral("mic_recognition_on")
                                                  : QStringLiteral("mic_recognition_off"));
}

void ClipManagerWindow::keyPressEvent(QKeyEvent* event)
{
    // The key that types "w" without Shift, with Ctrl held (other modifiers
    // don't matter): Ctrl+Shift+W is passed on.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (event->key() == Qt::Key_W && (modifiers & Qt::ControlModifier) &&
        !(modifiers & Qt::ShiftModifier)) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void ClipManagerWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        m_closing = true;
        Q_EMIT windowClosing(this);
    }
    QMainWindow::closeEvent(event);
}
