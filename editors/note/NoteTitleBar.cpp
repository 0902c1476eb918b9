/*
 * Draws a note window's own title bar: a centred title, three symbol buttons and a yellow
 * background. The constructor creates and connects the children, and resizeEvent() places them by
 * hand, as there is no layout. A left press on the bar itself moves the whole window.
 */
#include "editors/note/NoteTitleBar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

namespace {

// Gives the three buttons one look, differing only in symbol and pixel size. The object name lets
// code find a button with findChild().
QPushButton* titleButton(const QString& title, int pixelSize, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(QLatin1StringView(name));
    button->setFlat(true);
    // Ctrl+Tab leaves the note's text for them (Tab types a tab there).
    button->setFocusPolicy(Qt::TabFocus);
    // Set outright, since a child widget otherwise takes over its parent's cursor.
    button->setCursor(Qt::ArrowCursor);
    QFont font = button->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: black; padding: 0; }"));
    return button;
}

} // namespace

NoteTitleBar::NoteTitleBar(const QString& title, QTextEdit* textView, QWidget* parent)
    : QWidget(parent), m_titleLabel(new QLabel(title, this)),
      m_closeButton(titleButton(QStringLiteral("\u2715"), 13, "closeButton", this)),
      m_saveButton(titleButton(QStringLiteral("\u2713"), 11, "saveButton", this)),
      m_settingsButton(titleButton(QStringLiteral("\u2699\uFE0E"), 16, "settingsButton", this)),
      m_textView(textView)
{
    setObjectName(QStringLiteral("JotletNoteTitleBar"));
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // Sizes in pixels: the bar is 15 pixels high.
    QFont font = m_titleLabel->font();
    font.setPixelSize(11);
    font.setBold(true);
    m_titleLabel->setFont(font);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Black is fixed here and in the buttons because the bar's yellow is fixed too; a dark theme's
    // light text would be hard to read on it.
    m_titleLabel->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    // The buttons show symbols; a screen reader says what they do.
    for (auto [button, name] : {std::pair{m_closeButton, QStringLiteral("Close")},
                                std::pair{m_saveButton, QStringLiteral("Save to Clip 0")},
                                std::pair{m_settingsButton, QStringLiteral("Settings")}}) {
        button->setToolTip(name);
        button->setAccessibleName(name);
    }
    connect(m_closeButton, &QPushButton::clicked, this, &NoteTitleBar::closeWindow);
    connect(m_saveButton, &QPushButton::clicked, this, &NoteTitleBar::saveNote);
    connect(m_settingsButton, &QPushButton::clicked, this, &NoteTitleBar::openSettings);
}

void NoteTitleBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole bar with an opaque colour, which shows through the transparent label and
    // buttons.
    painter.fillRect(rect(), QColor::fromRgbF(0.95, 0.8, 0.1, 1.0));
}

void NoteTitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Leaving 40 pixels free on both sides keeps the title centred in the bar: at a width of 200
    // it runs from 40 to 160. Below 80 the width is held at 0 rather than going negative.
    m_titleLabel->setGeometry(40, 0, qMax(0, w - 80), h);
    // At the bar's height of 15, (15 - 16) / 2 is 0 in integer division, so the button starts at
    // the top edge.
    m_closeButton->setGeometry(8, (h - 16) / 2, 16, 16);
    // The right-hand buttons are measured from the right edge and follow it when the window is
    // resized: at a width of 200 they start at 165 and 178.
    m_saveButton->setGeometry(w - 35, (h - 16) / 2, 16, 16);
    m_settingsButton->setGeometry(w - 22, (h - 14) / 2, 16, 16);
}

void NoteTitleBar::mousePressEvent(QMouseEvent* event)
{
    // The window has no frame of its own: the title bar moves it.
    if (event->button() == Qt::LeftButton) {
        // The handle is null until the window has a native counterpart. From here the window
        // system carries out the drag, so the bar needs no move handling for it.
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        event->accept();
        return;
    }
    // Other buttons get QWidget's default handling, which leaves the press to the parent widget.
    QWidget::mousePressEvent(event);
}
