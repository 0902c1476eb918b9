/*
 * Encodes, scales and composes images. writePNG() encodes through pngData() before it opens the
 * file, so a failed encoding leaves an existing file alone. The icon form of resized() picks a
 * pixmap and hands it to the image form, which does the drawing. The functions that handle icons
 * go through QPixmap and so belong on the GUI thread.
 */
#include "foundation/utilities/ImageHelpers.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

QByteArray pngData(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

bool writePNG(const QImage& image, const QString& path)
{
    if (image.isNull()) {
        qWarning("Cannot write %s: no image", qPrintable(path));
        return false;
    }
    const QByteArray png = pngData(image);
    if (png.isEmpty()) {
        qWarning("Cannot write %s: the image has no PNG form", qPrintable(path));
        return false;
    }
    // QSaveFile writes to a temporary file that takes the place of path only in commit();
    // returning earlier discards it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        qWarning("Cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

std::optional<QImage> resized(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return std::nullopt;
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and drawing blends over them, so they are cleared first.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    painter.end();
    return result;
}

std::optional<QImage> resized(const QIcon& icon, const QSize& size)
{
    if (icon.isNull() || size.isEmpty())
        return std::nullopt;
    // An icon may give a smaller pixmap than asked for, hence the redraw at the exact size.
    const QPixmap best = icon.pixmap(size);
    if (best.isNull())
        return std::nullopt;
    return resized(best.toImage(), size);
}

QImage applicationIconImage(const QSize& size)
{
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/tessarine.svg"));
    if (icon.isNull())
        return QImage();
    return icon.pixmap(size).toImage();
}

QImage pictureTile(int side, const QColor& shadow, const QImage& picture, const QRectF& pictureArea)
{
    QImage tile(side, side, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shadowPath;
    // With a side of 64 the shadow spans y 2 to 64 and the face 1 to 63, so one pixel shows below.
    shadowPath.addRoundedRect(QRectF(1, 2, side - 2, side - 2), 5, 5);
    painter.fillPath(shadowPath, shadow);
    QPainterPath face;
    face.addRoundedRect(QRectF(1, 1, side - 2, side - 2), 5, 5);
    painter.fillPath(face, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    // The area is in tile coordinates, and the picture is not clipped to the rounded face.
    if (!picture.isNull())
        painter.drawImage(pictureArea, picture);
    return tile;
}
