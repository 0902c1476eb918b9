/*
 * Supplies the magnifier button and background of a search field and carries out the button's
 * click. The click empties the field, picks the background from the fold state and then toggles
 * the field, which calls drawBackground() when it repaints.
 */
#include "foundation/controls/SearchFieldChrome.h"

#include "foundation/controls/SearchField.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

// The magnifier glyph, drawn here so the field needs no image resource.
QIcon magnifierIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 120, 120), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(5, 5, 16, 16));
    painter.drawLine(QPointF(19, 19), QPointF(27, 27));
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

SearchFieldChrome::SearchFieldChrome(SearchField* field) : QObject(field), m_field(field)
{
    m_searchButton = new QToolButton(field);
    m_searchButton->setObjectName(QStringLiteral("searchIcon"));
    m_searchButton->setAutoRaise(true);
    // A click on the magnifier must not take the keyboard itself; toggleCollapse() decides where
    // the focus goes.
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    // Set explicitly, or the button would inherit the line edit's text cursor.
    m_searchButton->setCursor(Qt::ArrowCursor);
    m_searchButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_searchButton->setIcon(magnifierIcon());
    m_searchButton->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    connect(m_searchButton, &QToolButton::clicked, this, &SearchFieldChrome::searchClicked);
}

void SearchFieldChrome::clickCancelButton()
{
    if (m_field)
        m_field->clear();
}

void SearchFieldChrome::searchClicked()
{
    if (!m_field)
        return;
    clickCancelButton();
    // Read before toggleCollapse() flips it: a folded field gives true, so the background is white
    // once it opens.
    colorStatus = m_field->isCollapsed();
    m_field->toggleCollapse();
}

void SearchFieldChrome::drawBackground(QPainter& painter, const QRect& bounds) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(bounds), kCornerRadius, kCornerRadius);
    painter.fillPath(path, colorStatus ? QColor::fromRgbF(1, 1, 1, 1) : QColor(Qt::transparent));
}
