/*
 * Draws a pane's icon from an SVG resource in a single colour and keeps the result for later
 * calls. The name's suffix chooses the colour, while the shape comes from the rest of the name.
 */
#include "preferences/window/PaneIcons.h"

#include "foundation/utilities/ColorHelpers.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// The larger size serves screens with a scale of two, where a 32-pixel icon needs 64.
constexpr int kIconSizes[] = {32, 64};
const QLatin1StringView kSelectedSuffix("_on");

QPixmap tinted(QSvgRenderer& renderer, int size, const QColor& colour)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // SourceIn keeps the opacity of what is already drawn and replaces its colour, so the fill
    // tints the shape and leaves the background clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace

QColor selectedPaneColor()
{
    return colorFromRGBA(0x2A84D2FF);
}

QColor otherPaneColor()
{
    return colorFromRGBA(0x999999FF);
}

QColor missingPaneColor()
{
    return colorFromRGBA(0xD4D4D4FF);
}

QIcon paneIcon(const QString& name)
{
    // Icons stay here for the whole run, the empty ones of unknown names included. The table has
    // no lock, so calls belong on the GUI thread.
    static QHash<QString, QIcon> made;
    const auto found = made.constFind(name);
    if (found != made.constEnd())
        return *found;
    const bool selected = name.endsWith(kSelectedSuffix);
    // "pref_general_on" and "pref_general" both use pref_general.svg; only the first is painted in
    // the selected colour.
    const QString shape = selected ? name.chopped(kSelectedSuffix.size()) : name;
    QIcon icon;
    const QString path = QStringLiteral(":/icons/prefs/%1.svg").arg(shape);
    if (QFile::exists(path)) {
        QSvgRenderer renderer(path);
        for (int size : kIconSizes) {
            icon.addPixmap(
                tinted(renderer, size, selected ? selectedPaneColor() : otherPaneColor()));
            icon.addPixmap(tinted(renderer, size, missingPaneColor()), QIcon::Disabled);
        }
    }
    made.insert(name, icon);
    return icon;
}
