/*
 * Turns a clip's dictionary into a title, a kind and a picture, and carries the stored fields to
 * and from the store. fromData() copies the fields and passes the dictionary to loadClip(), which
 * picks one entry and calls makeThumbnail() or renderImage() where a picture is wanted. Both leave
 * their result in mainImage and end in showPicture(), which makes a pixmap only while the view is
 * visible. showEvent() catches up on whatever was decoded before that.
 */
#include "editors/clipview/ClipView.h"

#include "foundation/utilities/ImageHelpers.h"
#include "foundation/utilities/LinkDetector.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "menus/records/ClipPicture.h"
#include "platform/rtf/Rtf.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

ClipView::ClipView(std::function<bool()> darkMode, QWidget* parent)
    : QLabel(parent), m_darkMode(std::move(darkMode))
{
    setObjectName(QStringLiteral("ClipView"));
    setAlignment(Qt::AlignCenter);
}

std::unique_ptr<ClipView> ClipView::fromData(const ClipViewData& data,
                                             std::function<bool()> darkMode)
{
    auto view = std::make_unique<ClipView>(std::move(darkMode));
    view->clipId = data.clipId;
    view->clipSetName = data.clipSetName;
    view->createdDate = data.createdDate;
    // A null category stays unset, and toData() turns unset back into a null string, so the
    // difference survives the round trip.
    if (!data.category.isNull())
        view->category = data.category;
    view->isSystemClip = data.isSystemClip;
    view->hashKey = data.hashKey;
    if (data.clipDict)
        view->loadClip(*data.clipDict);
    return view;
}

ClipViewData ClipView::toData() const
{
    // Title, pictures and kind are left out, since loadClip() derives them from the dictionary.
    ClipViewData data;
    data.clipId = clipId;
    data.clipDict = clipDict;
    data.clipSetName = clipSetName;
    data.createdDate = createdDate;
    data.category = category.value_or(QString());
    data.isSystemClip = isSystemClip;
    data.hashKey = hashKey;
    return data;
}

bool ClipView::darkMode() const
{
    if (m_darkMode)
        return m_darkMode();
    // A window darker than its own text means a dark interface: black under white compares 0 with
    // 255.
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

void ClipView::loadClip(const ClipDictionary& dictionary)
{
    // The order of the branches below is the rule: the first entry found decides, even if it turns
    // out unreadable. A clip whose RTF doesn't read becomes "Invalid Clip" although it may hold
    // good plain text. With none of the entries present, title, kind and picture stay as they
    // were.
    clipDict = dictionary;
    auto picture = [this] {
        renderImage();
        menuType = Image;
        clipTitle = QString();
    };
    auto invalid = [this] {
        makeThumbnail(QString(kInvalidClip));
        menuType = Text;
        clipTitle = QString(kInvalidClip);
    };

    if (const auto rtf = dictionary.constFind(QString(ClipboardType::RTF));
        rtf != dictionary.cend()) {
        const std::optional<QString> text = Rtf::plainText(*rtf);
        if (!text) {
            qWarning("Clip view: the clip's RTF does not read");
            invalid();
            return;
        }
        const QString title = leadingCharacters(*text, kTitleCharacters);
        makeThumbnail(title);
        menuType = Text;
        // RTFD is tested before plain text, so a clip with both is shown as a picture.
        clipTitle = title;
    } else if (dictionary.contains(QString(ClipboardType::RTFD))) {
        picture();
    } else if (const auto string = dictionary.constFind(QString(ClipboardType::String));
               string != dictionary.cend()) {
        const std::optional<QString> text = utf8Text(*string);
        // An entry of no bytes is an empty text, not an invalid one.
        if (!text && !string->isEmpty()) {
            invalid();
            return;
        }
        const QString whole = text.value_or(QString());
        const QString prefix = leadingCharacters(whole, kTitleCharacters);
        // Only the shortened text is searched, so an address past the first 501 characters doesn't
        // make the clip a link.
        if (firstDetectedURL(prefix)) {
            // A link keeps its whole text and draws nothing.
            menuType = Link;
            clipTitle = whole;
        } else {
            makeThumbnail(prefix);
            menuType = Text;
            clipTitle = prefix;
        }
    } else if (dictionary.contains(QString(ClipboardType::PDF)) ||
               dictionary.contains(QString(ClipboardType::PNG)) ||
               dictionary.contains(QString(ClipboardType::TIFF))) {
        picture();
    } else if (const auto url = dictionary.constFind(QString(ClipboardType::URL));
               url != dictionary.cend()) {
        const std::optional<QString> text = utf8Text(*url);
        // Three outcomes: the decoded text, an empty title for an empty entry, and no title at all
        // for bytes that don't decode. The kind is Link in each case.
        clipTitle = text ? std::optional<QString>(*text)
                         : (url->isEmpty() ? std::optional<QString>(QString()) : std::nullopt);
        menuType = Link;
    }
}

void ClipView::makeThumbnail(const QString& text)
{
    QImage image(kTextPictureSide, kTextPictureSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(darkMode() ? QColor(Qt::white)
                              : QGuiApplication::palette().color(QPalette::ButtonText));
    // 150 x 150 at 17 from the left and 25 from the bottom.
    const QRect area(17, kTextPictureSide - 25 - 150, 150, 150);
    // The top edge is 184 - 25 - 150 = 9. drawText() doesn't cut off lines that run past its
    // rectangle, so the clip keeps a long text inside it.
    painter.setClipRect(area);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    // The painter has to finish first, because copying an image that is still being painted makes
    // a full copy of its pixels.
    painter.end();
    mainImage = image;
    showPicture();
}

void ClipView::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    // A picture decoded while the view was hidden was skipped by showPicture() and gets its pixmap
    // here.
    showPicture();
}

void ClipView::showPicture()
{
    // Turning a large picture into a pixmap costs time: only a view on
    // screen does it.
    if (!isVisible())
        return;
    // Without clear() the label would go on showing the previous clip's pixmap.
    if (mainImage.isNull())
        clear();
    else
        setPixmap(QPixmap::fromImage(mainImage));
}

void ClipView::renderImage()
{
    const std::optional<ClipPicture> picture =
        clipDict ? ClipPicture::render(*clipDict) : std::nullopt;
    const QImage image = picture ? picture->image() : QImage();
    if (image.isNull()) {
        qWarning("Clip view: the clip's picture does not decode");
        // The empty image makes showPicture() clear the label.
        mainImage = QImage();
        showPicture();
        return;
    }
    mainImage = image;

    // Scaling the big picture in two steps keeps it quick and smooth.
    QImage small = image;
    // The aspect ratio is dropped: a 1920 x 1080 picture becomes 240 x 240 and then 30 x 30, which
    // with a margin of 3 on each side fills the 36-pixel tile.
    if (small.width() > 240 || small.height() > 240)
        small = small.scaled(240, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // A soft shadow under a light rounded tile.
    thumbImage = pictureTile(kThumbnailSide, QColor(0, 0, 0, 50),
                             small.scaled(30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                             QRectF(3, 3, 30, 30));
    showPicture();
}
