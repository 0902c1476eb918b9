/*
 * Grabs all screens into one picture, hands it to a new overlay and passes the overlay's result on
 * to the caller. The overlay deletes itself on closing, which empties the guarded pointer and so
 * allows the next capture.
 */
#include "platform/capture/OverlayRegionCapture.h"

#include "platform/capture/ScreenRegionOverlay.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

// Every screen's picture in one image of the whole desktop.
struct DesktopPicture {
    QImage image;
    QPoint origin;
    qreal ratio = 1.0;
};

DesktopPicture grabDesktop()
{
    DesktopPicture picture;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QRect desktop;
    for (QScreen* screen : screens) {
        desktop = desktop.united(screen->geometry());
        picture.ratio = qMax(picture.ratio, screen->devicePixelRatio());
    }
    if (desktop.isEmpty())
        return picture;
    picture.origin = desktop.topLeft();
    // Sized for the sharpest screen: 1920x1080 at (0,0) with ratio 1 and 1280x720 at (-1280,0)
    // with ratio 2 give origin (-1280,0) and 6400x2160 pixels.
    picture.image = QImage(desktop.size() * picture.ratio, QImage::Format_RGB32);
    // A new image's pixels are undefined, and parts of the bounding rectangle may lie on no
    // screen.
    picture.image.fill(Qt::black);
    QPainter painter(&picture.image);
    for (QScreen* screen : screens) {
        const QPixmap grab = screen->grabWindow(0);
        const QRect place = screen->geometry().translated(-desktop.topLeft());
        painter.drawPixmap(
            QRectF(QPointF(place.topLeft()) * picture.ratio, QSizeF(place.size()) * picture.ratio),
            grab, QRectF(grab.rect()));
    }
    return picture;
}

} // namespace

OverlayRegionCapture::~OverlayRegionCapture()
{
    if (m_overlay)
        delete m_overlay.data();
}

ScreenRegionOverlay* OverlayRegionCapture::overlay() const
{
    return m_overlay.data();
}

bool OverlayRegionCapture::captureRegion(Done done)
{
    // Still set while `done` runs, since the overlay closes only after its signal: a capture begun
    // inside `done` is refused.
    if (m_overlay)
        return false;
    DesktopPicture picture = grabDesktop();
    if (picture.image.isNull()) {
        qWarning("Screen capture: there is no screen to capture");
        // Here `done` runs inside this call, before it returns.
        done(std::nullopt);
        return true;
    }
    auto* overlay =
        new ScreenRegionOverlay(std::move(picture.image), picture.origin, picture.ratio);
    m_overlay = overlay;
    QObject::connect(
        overlay, &ScreenRegionOverlay::finished, overlay,
        [done = std::move(done)](const std::optional<QImage>& region) { done(region); });
    overlay->start();
    return true;
}
