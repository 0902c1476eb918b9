/*
 * Shows a pinned text or picture, using one of two stacked children and hiding the other.
 * pinText() and pinImage() make a window, fill its public fields and then call showWindow(), which
 * picks the child by clipType. A picture is fitted again by showScaledImage() on each resize.
 */
#include "editors/pin/PinWindow.h"

#include "foundation/controls/WindowCloseKeys.h"

#include <QIcon>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

PinWindow::PinWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_text(new QTextEdit(this)),
      m_image(new QLabel(this))
{
    setObjectName(QStringLiteral("PinWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pinned Clip"));
    closeOnKeys(this, ClosingKeys::CtrlW);
    m_text->setObjectName(QStringLiteral("clipText"));
    m_text->setReadOnly(true);
    // Comes after setReadOnly(), which sets interaction flags of its own.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_image->setObjectName(QStringLiteral("imgView"));
    m_image->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the one the label takes from its pixmap, which would keep the
    // window from shrinking below the picture.
    m_image->setMinimumSize(40, 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    layout->addWidget(m_image);
    resize(400, 300);
}

void PinWindow::showWindow()
{
    if (clipType) {
        m_image->hide();
        m_text->show();
        clipData.value_or(AttributedText()).toDocument(m_text->document());
    } else {
        m_text->hide();
        m_image->show();
        // The window takes the picture's size, within limits.
        resize(clipImage.size().boundedTo(QSize(800, 600)).expandedTo(QSize(120, 90)));
        // Under these limits a picture of 1600 by 300 gets a window of 800 by 300, and one of 50
        // by 50 a window of 120 by 90.
        showScaledImage();
    }
    show();
    raise();
    activateWindow();
}

void PinWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!clipType)
        showScaledImage();
}

void PinWindow::showScaledImage()
{
    if (clipImage.isNull()) {
        m_image->clear();
        return;
    }
    const QSize bounds = m_image->size().isEmpty() ? size() : m_image->size();
    // Scaled from the full clipImage each time, so repeated resizing loses no detail; a picture
    // that fits is not enlarged.
    m_image->setPixmap(QPixmap::fromImage(
        clipImage.size().width() <= bounds.width() && clipImage.size().height() <= bounds.height()
            ? clipImage
            : clipImage.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

QImage PinWindow::shotImage()
{
    return QIcon(QStringLiteral(":/icons/clipmanager/shot.svg")).pixmap(256, 256).toImage();
}

PinWindow* PinWindow::pinText(const AttributedText& text)
{
    auto* window = new PinWindow;
    window->clipData = text;
    window->showWindow();
    return window;
}

PinWindow* PinWindow::pinImage(const QImage& image)
{
    auto* window = new PinWindow;
    window->clipImage = image.isNull() ? shotImage() : image;
    window->clipType = false;
    window->showWindow();
    return window;
}
