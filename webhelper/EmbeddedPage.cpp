#include "webhelper/EmbeddedPage.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QSize bounded(const QSize& size)
{
    return size.boundedTo(QSize(16384, 16384)).expandedTo(QSize(1, 1));
}

} // namespace

EmbeddedPage::EmbeddedPage(QWidget* content, WId host, const QSize& size)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_content(content)
{
    setObjectName(QStringLiteral("EmbeddedPage"));
    // The program's window is the one in front; this one never asks to be.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    setGeometry(QRect(QPoint(0, 0), bounded(size)));
    if (host && QGuiApplication::platformName() == QLatin1String("xcb"))
        m_host.reset(QWindow::fromWinId(host));
    if (m_host) {
        winId();
        moveIntoHost();
    }
    show();
}

void EmbeddedPage::moveIntoHost()
{
    QWindow* window = windowHandle();
    if (!m_host || !window || window->parent() == m_host.get())
        return;
    window->setParent(m_host.get());
    window->setPosition(0, 0);
}

bool EmbeddedPage::event(QEvent* event)
{
    // The web view makes its drawing surface when it first draws, and Qt then
    // makes this window anew, of the kind that surface needs: the new one
    // goes into the program's window before it is shown, or the window
    // manager would frame it as a window of its own.
    if (event->type() == QEvent::WinIdChange)
        moveIntoHost();
    return QWidget::event(event);
}

EmbeddedPage::~EmbeddedPage()
{
    // Our window leaves the program's before the stand-in for that one goes.
    if (m_host && windowHandle()) {
        hide();
        windowHandle()->setParent(nullptr);
    }
}

void EmbeddedPage::setPageSize(const QSize& size)
{
    resize(bounded(size));
}
