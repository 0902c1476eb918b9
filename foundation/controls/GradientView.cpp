#include "foundation/controls/GradientView.h"

#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// The drawn width, one line per drawing, for layout debugging.
Q_LOGGING_CATEGORY(lcGradientView, "tessarine.gradientview", QtWarningMsg)
} // namespace

GradientView::GradientView(QWidget* parent) : QWidget(parent) {}

void GradientView::paintEvent(QPaintEvent*)
{
    qCDebug(lcGradientView) << width();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    // The gradient line crosses the bounds through the centre at the angle,
    // long enough that both ends touch the bounds' corners.
    const double radians = m_rotation * M_PI / 180.0;
    const QPointF direction(std::cos(radians), -std::sin(radians));
    const double halfLength =
        (std::abs(direction.x()) * bounds.width() + std::abs(direction.y()) * bounds.height()) / 2;
    const QPointF centre = bounds.center();
    QLinearGradient gradient(centre - direction * halfLength, centre + direction * halfLength);
    gradient.setColorAt(std::clamp(m_startPosition, 0.0, 1.0), m_startColor);
    gradient.setColorAt(std::clamp(m_endPosition, 0.0, 1.0), m_endColor);

    QPainterPath path;
    path.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    painter.fillPath(path, gradient);
}
