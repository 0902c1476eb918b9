/*
 * A line edit that folds and unfolds by animating its own fixed width. A click on the chrome's
 * button ends in toggleCollapse(), which flips the state, renames the button, moves the focus and
 * starts the animation; each step sets a width, and the resize that follows places the button
 * again. Painting has two layers: the chrome's background, then QLineEdit's text over a
 * transparent base.
 */
#include "foundation/controls/SearchField.h"

#include "foundation/controls/SearchFieldChrome.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

SearchField::SearchField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    // Made before the width is set, because resizeEvent() reaches the button through m_cell.
    m_cell = new SearchFieldChrome(this);
    // Keeps the text clear of the magnifier: 26 - 2 gives a left margin of 24.
    setTextMargins(kCollapsedWidth - 2, 0, 0, 0);
    setFixedWidth(kCollapsedWidth);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& width) { setFixedWidth(width.toInt()); });
    placeSearchButton();
    nameSearchButton();
}

SearchField::~SearchField() = default;

void SearchField::nameSearchButton()
{
    // What the magnifier does now, for a screen reader and in its tool tip.
    const QString name =
        m_isCollapsed ? QStringLiteral("Search") : QStringLiteral("Clear the search");
    m_cell->searchButton()->setAccessibleName(name);
    m_cell->searchButton()->setToolTip(name);
}

bool SearchField::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void SearchField::toggleCollapse()
{
    // Flipped first: the button's name and the end width below both follow the new state.
    m_isCollapsed = !m_isCollapsed;
    nameSearchButton();
    // End any editing in the window first.
    if (QWidget* focused = window()->focusWidget())
        focused->clearFocus();

    m_animation->stop();
    // Starting from the present width lets a toggle in mid-animation turn back without a jump, for
    // example from 150 down to 26.
    m_animation->setStartValue(width());
    if (m_isCollapsed) {
        clearFocus();
        m_animation->setEndValue(kCollapsedWidth);
    } else {
        setFocus(Qt::OtherFocusReason);
        m_animation->setEndValue(kExpandedWidth);
    }
    update();
    m_animation->start();
}

void SearchField::keyPressEvent(QKeyEvent* event)
{
    // Without a listener Down goes on to QLineEdit; the keypad's Down counts too.
    if (event->key() == Qt::Key_Down && !(event->modifiers() & ~Qt::KeypadModifier) &&
        isSignalConnected(QMetaMethod::fromSignal(&SearchField::downPressed))) {
        event->accept();
        Q_EMIT downPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchField::paintEvent(QPaintEvent* event)
{
    {
        // This painter must be gone before QLineEdit::paintEvent() opens its own on the same
        // widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_cell->drawBackground(painter, rect());
    }
    QLineEdit::paintEvent(event);
}

void SearchField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeSearchButton();
}

void SearchField::placeSearchButton()
{
    // A height of 22 gives side 22 at y 0 with a 14-pixel icon; a height of 40 gives side 26 at y
    // 7 with an 18-pixel icon.
    const int side = std::min(kCollapsedWidth, height());
    m_cell->searchButton()->setGeometry(0, (height() - side) / 2, kCollapsedWidth, side);
    m_cell->searchButton()->setIconSize(QSize(side - 8, side - 8));
}
