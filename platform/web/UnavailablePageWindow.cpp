/*
 * Builds a small top-level window around one centred, wrapped line of text.
 */
#include "platform/web/UnavailablePageWindow.h"

#include <QLabel>
#include <QVBoxLayout>

UnavailablePageWindow::UnavailablePageWindow(const QString& title, const QString& text,
                                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_text(new QLabel(text, this))
{
    setObjectName(QStringLiteral("UnavailablePageWindow"));
    setWindowTitle(title);
    m_text->setObjectName(QStringLiteral("notice"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setMargin(24);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    resize(420, 160);
}

void UnavailablePageWindow::showInFront()
{
    // show() alone can leave a window that is already open behind others, so it is raised and
    // activated as well.
    show();
    raise();
    activateWindow();
}

QString UnavailablePageWindow::text() const
{
    return m_text->text();
}
