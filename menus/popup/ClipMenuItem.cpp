/*
 * Turns one stored clip into a menu row. The constructor runs build, which copies the clip's
 * fields and then tries its data types in a fixed order; the first that settles the matter gives a
 * picture, text or link row, or marks the clip invalid. An invalid clip gets no view, so
 * isValidClip must be checked before the row is used. Each row made passes through finishRow,
 * which ties the view to this action. Text previews are drawn on another thread and reach the row
 * later on the GUI thread.
 */
#include "menus/popup/ClipMenuItem.h"

#include "app/status/MenuTags.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/PasteboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/linkpreview/HtmlReader.h"
#include "menus/popup/ClipMenuItemView.h"
#include "menus/records/ClipDisplayContent.h"
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/rtf/Rtf.h"

#include <QApplication>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QTextOption>

namespace {

constexpr int kDefaultClipWidth = 290;

QString removingCarriageReturns(QString text)
{
    return text.remove(QLatin1Char('\r'));
}

bool darkAppearance()
{
    // Lightness runs from 0 to 255, so a window colour in the darker half counts as dark.
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

// A text of nothing but white space comes out empty, which build takes as having no title.
QString ClipMenuItem::cleanedTitle(const QString& text)
{
    static const QRegularExpression leadingSpace(QStringLiteral("^\\s*"));
    QString cleaned = text.trimmed();
    cleaned.remove(leadingSpace);
    return truncatingMiddle(cleaned, 40);
}

QString ClipMenuItem::plainText() const
{
    // A row made from the clip's link alone has that link as its text.
    if (!clipAttr)
        return linkText;
    if (!m_documentText.isEmpty())
        return m_documentText;
    // clipAttr holds the data as it was copied, markup included; m_attrSource, set beside it in
    // build, tells how to get the plain text out. RTF that can't be read gives an empty text.
    switch (m_attrSource) {
    case TextSource::Rtf:
        return Rtf::plainText(clipAttr->toUtf8()).value_or(QString());
    case TextSource::Html:
        return ClipsDB::plainTextOfHtml(clipAttr->toUtf8());
    case TextSource::Plain:
        break;
    }
    return *clipAttr;
}

// Runs away from the GUI thread, so it paints on a QImage, which Qt allows there, and is told the
// appearance instead of asking the application's palette.
QImage ClipMenuItem::renderTextPreview(const QString& text, bool darkAppearance)
{
    QImage image(kPreviewSide, kPreviewSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath background;
    background.addRoundedRect(QRectF(0, 0, kPreviewSide, kPreviewSide), 8, 8);
    painter.fillPath(background, Qt::transparent);
    painter.setPen(darkAppearance ? QColor(Qt::white) : QColor(Qt::black));
    QTextOption option;
    // Text wraps between words where it can, but a long unbroken run, such as a web address, is
    // broken inside so that it stays within the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(QRectF(17, 25, 150, 150), text, option);
    // Painting must be over before the image is handed on.
    painter.end();
    return image;
}

ClipMenuItem::ClipMenuItem(const ClipsDB& clip, int rowIndex, int setNumber,
                           ClipMenuServices& services, QObject* parent)
    : QWidgetAction(parent), index(rowIndex), m_services(services)
{
    connect(this, &QAction::triggered, this, &ClipMenuItem::onSelect);
    build(clip, setNumber);
}

ClipMenuItem::~ClipMenuItem()
{
    actImage = QImage();
}

void ClipMenuItem::onSelect()
{
    // Runs over a copy, so a handler may add or remove handlers without upsetting the loop. Empty
    // handlers are skipped.
    const auto handlers = onSelected;
    for (const auto& handler : handlers) {
        if (handler)
            handler(this);
    }
}

// The order of the checks below is the rule for clips that hold several types: masked passwords,
// TIFF, PNG, file URL, web copies with a picture, plain text, RTF, RTFD, URL, HTML. Moving a check
// changes which row such a clip gets.
void ClipMenuItem::build(const ClipsDB& clip, int setNumber)
{
    clipText = clip.clipText;
    clipId = clip.id();
    // A clip without a set belongs to the history, which also decides the form of the number label
    // below.
    clipsetName = clip.clipsetName().isNull() ? QString(ClipSetName::History) : clip.clipsetName();
    if (!clip.category.isNull())
        category = clip.category;
    if (clip.createdDate.isValid())
        createdDate = clip.createdDate;
    hashKey = clip.hashKey.value_or(0);
    if (clip.dragSortOrder.isValid())
        dragSortOrder = clip.dragSortOrder;

    // Row 3 of the history is labelled "3"; row 3 of another set with set number 2 is labelled
    // "2.3".
    m_numberLabel = clipsetName == ClipSetName::History
                        ? QString::number(index)
                        : QStringLiteral("%1.%2").arg(setNumber).arg(index);
    const UserDefaults& defaults = m_services.defaults;
    m_showTitle = defaults.boolForKey(DefaultsKey::ShowClipTitlePreview);
    m_showTrigger = defaults.boolForKey(DefaultsKey::ShowClipTriggerPreview);

    const ClipDictionary dictionary = clip.clipDictionary();
    clipDict = dictionary;
    m_triggerTitle = clip.triggerTitle;
    m_trigger = clip.trigger;
    // Must come before any row is made, since the rows colour their titles from these two texts.
    fitTriggerTexts(m_triggerTitle, m_trigger);

    auto has = [&](QLatin1StringView type) { return dictionary.contains(QString(type)); };
    auto bytes = [&](QLatin1StringView type) { return dictionary.value(QString(type)); };
    const bool concealed = has(PasteboardType::Concealed);

    // A password is masked on every row while its setting is off.
    if (concealed && !defaults.boolForKey(DefaultsKey::ShowPasswordClip)) {
        // The mask also goes into clipAttr and the preview, so plainText() and the preview picture
        // give the mask and not the password. Returning here keeps the checks below from making a
        // row of the real data.
        m_title = QString(MenuTitle::ConcealedClip);
        clipAttr = m_title;
        makeTextRow(m_title, m_title, false,
                    defaults.boolForKey(DefaultsKey::ShowPasswordClipPreview), m_title);
        return;
    }
    // A picture type settles the row: data that doesn't decode makes the clip invalid, and no
    // later type is tried.
    if (has(PasteboardType::TIFF)) {
        if (!makeImageRow(bytes(PasteboardType::TIFF)))
            isValidClip = false;
        return;
    }
    if (has(PasteboardType::PNG)) {
        if (!makeImageRow(bytes(PasteboardType::PNG)))
            isValidClip = false;
        return;
    }
    if (has(PasteboardType::FileURL)) {
        const QUrl url =
            QUrl::fromEncoded(bytes(PasteboardType::FileURL).trimmed(), QUrl::StrictMode);
        // A relative address names no file by itself, so it is refused like a malformed one.
        if (!url.isValid() || url.isRelative()) {
            isValidClip = false;
            return;
        }
        const QString text = QUrl::fromPercentEncoding(url.toString(QUrl::FullyEncoded).toUtf8());
        m_title = ClipDisplayContent::fileURLTitle(url.toString(QUrl::FullyEncoded).toUtf8());
        clipAttr = text;
        makeTextRow(m_title, text, true, defaults.boolForKey(DefaultsKey::ShowTextClipPreview),
                    text);
        return;
    }

    bool tryString = true;
    // Only a copy whose HTML holds a picture and whose string is readable gets a fixed title here;
    // other copies with this type go on to the plain text check.
    if (has(PasteboardType::WebCustomData)) {
        bool hasImage = false;
        if (has(PasteboardType::HTML)) {
            if (const std::optional<QString> html = utf8Text(bytes(PasteboardType::HTML))) {
                if (HtmlReader::firstImageSource(html->toUtf8()))
                    hasImage = true;
                else
                    qDebug().noquote() << "error parsing document";
            }
        }
        if (has(PasteboardType::String)) {
            if (const std::optional<QString> s = utf8Text(bytes(PasteboardType::String));
                s && hasImage) {
                // An empty string beside the picture means that only a picture was copied.
                const QString fixed =
                    QString::fromLatin1(s->isEmpty() ? kImageTitle : kTextAndImageTitle);
                m_title = cleanedTitle(removingCarriageReturns(fixed));
                clipAttr = fixed;
                // The row names what the copy held; its text is still the clip's.
                m_documentText = *s;
                makeTextRow(m_title, m_title, s->isEmpty(),
                            defaults.boolForKey(DefaultsKey::ShowTextClipPreview), fixed);
                tryString = false;
                return;
            }
        }
    }

    if (tryString && has(PasteboardType::String)) {
        if (const std::optional<QString> s = utf8Text(bytes(PasteboardType::String))) {
            QString title;
            if (!clip.clipText.isNull()) {
                // Appended clips are joined by carriage returns, so "a\rb\rc" splits into three
                // parts and gives "** (2x) Appended clip **": the count is of the additions, not
                // of the parts.
                const QStringList parts = clip.clipText.split(QLatin1Char('\r'));
                if (parts.size() >= 2)
                    title = QStringLiteral("** (%1x) Appended clip **").arg(parts.size() - 1);
                else
                    title = cleanedTitle(removingCarriageReturns(clip.clipText));
            }
            clipAttr = *s;
            m_attrSource = TextSource::Plain;
            if (!title.isEmpty()) {
                m_title = title;
                if (category == QString(ClipKind::URL)) {
                    makeLinkRow(*s);
                    return;
                }
                // A concealed clip gets this far only when passwords may be shown; its preview
                // still follows the password setting and not the one for text.
                const QLatin1StringView previewKey = concealed
                                                         ? DefaultsKey::ShowPasswordClipPreview
                                                         : DefaultsKey::ShowTextClipPreview;
                makeTextRow(title, title, true, defaults.boolForKey(previewKey),
                            leadingCharacters(*s, kMaxPreviewText));
                return;
            }
            // Readable text without a title makes no row by itself. The clip goes on only if it
            // also holds RTFD, a URL or HTML.
            if (!has(PasteboardType::RTFD) && !has(PasteboardType::URL) &&
                !has(PasteboardType::HTML)) {
                isValidClip = false;
                return;
            }
        }
    }

    if (has(PasteboardType::RTF)) {
        if (const std::optional<QString> r = utf8Text(bytes(PasteboardType::RTF))) {
            clipAttr = *r;
            m_attrSource = TextSource::Rtf;
            m_title = cleanedTitle(clip.clipText);
            if (category == QString(ClipKind::URL)) {
                makeLinkRow(*r);
                return;
            }
            makeTextRow(m_title, m_title, true,
                        defaults.boolForKey(DefaultsKey::ShowTextClipPreview),
                        leadingCharacters(*r, kMaxPreviewText));
            return;
        }
    }
    if (has(PasteboardType::RTFD)) {
        // Decoded once before the row is made because, unlike TIFF and PNG, data here that is no
        // picture leaves the clip to the URL and HTML checks.
        if (!QImage::fromData(bytes(PasteboardType::RTFD)).isNull()) {
            makeImageRow(bytes(PasteboardType::RTFD));
            return;
        }
    }
    if (has(PasteboardType::URL)) {
        if (const std::optional<QString> link = utf8Text(bytes(PasteboardType::URL))) {
            // clipAttr is not set here, so for a clip without a string or RTF plainText() falls
            // back to the link.
            makeLinkRow(*link);
        } else {
            isValidClip = false;
        }
        return;
    }
    if (has(PasteboardType::HTML)) {
        if (const std::optional<QString> h = utf8Text(bytes(PasteboardType::HTML))) {
            clipAttr = *h;
            m_attrSource = TextSource::Html;
            m_title = cleanedTitle(clip.clipText);
            makeTextRow(m_title, m_title, true,
                        defaults.boolForKey(DefaultsKey::ShowTextClipPreview),
                        leadingCharacters(*h, kMaxPreviewText));
        } else {
            isValidClip = false;
        }
        return;
    }
    // Reached when none of the types above was present in a usable form.
    isValidClip = false;
}

bool ClipMenuItem::makeImageRow(const QByteArray& data)
{
    const QImage image = QImage::fromData(data);
    // Fails before a view is made, which lets the caller mark the clip invalid with nothing to
    // undo.
    if (image.isNull())
        return false;
    itemType = QString(ClipKind::Image);
    // A width that is unset, zero or negative means the default of 290; kExtraWidth is added in
    // either case.
    const int width = int(m_services.defaults.integerForKey(DefaultsKey::ClipsMaxWidth));
    m_view = new ClipMenuItemView(QRect(0, 0, (width > 0 ? width : kDefaultClipWidth) + kExtraWidth,
                                        ClipMenuItemView::kImageRowHeight),
                                  ClipMenuItemView::ImageRow, &m_services);
    m_view->bgColor = bgColor;
    // The whole picture squeezed into the thumbnail's square.
    m_view->setThumbnail(image.scaled(ClipMenuItemView::kThumbnailSide,
                                      ClipMenuItemView::kThumbnailSide, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation));
    m_view->menuType = ClipMenuItemView::ImageRow;
    // The full-size picture is kept only when previews are on; otherwise the row holds just the
    // thumbnail.
    if (m_services.defaults.boolForKey(DefaultsKey::ShowImageClipPreview)) {
        actImage = image;
        m_view->isShowImgPreview = true;
        m_view->setUpImagePreview(actImage);
    }
    finishRow();
    return true;
}

void ClipMenuItem::makeTextRow(const QString& title, const QString& shown, bool colourTriggers,
                               bool previewOn, const QString& previewText)
{
    Q_UNUSED(title);
    const int width = int(m_services.defaults.integerForKey(DefaultsKey::ClipsMaxWidth));
    m_view = new ClipMenuItemView(QRect(0, 0, (width > 0 ? width : kDefaultClipWidth) + kExtraWidth,
                                        ClipMenuItemView::kTextRowHeight),
                                  ClipMenuItemView::TextRow, &m_services);
    m_view->bgColor = bgColor;
    // The plain title is set first and stays when triggerTitle gives nothing; a coloured one
    // replaces it.
    m_view->setTitleText(shown);
    m_view->menuType = ClipMenuItemView::TextRow;
    itemType = QString(ClipKind::Text);
    if (colourTriggers) {
        if (const std::optional<TriggerTitle> coloured =
                triggerTitle(m_triggerTitle, m_trigger, m_showTitle, m_showTrigger, shown))
            m_view->setTitle(*coloured);
    }
    // The drawing is only started here, so the row can appear before its preview is ready.
    if (previewOn)
        renderPreviewLater(previewText);
    finishRow();
}

void ClipMenuItem::makeLinkRow(const QString& link)
{
    linkText = link;
    const int width = int(m_services.defaults.integerForKey(DefaultsKey::ClipsMaxWidth));
    m_view = new ClipMenuItemView(QRect(0, 0, (width > 0 ? width : kDefaultClipWidth) + kExtraWidth,
                                        ClipMenuItemView::kTextRowHeight),
                                  ClipMenuItemView::LinkRow, &m_services);
    m_view->bgColor = bgColor;
    // Only the shown title is cut to kMaxLinkText; linkText keeps the whole link.
    m_view->setTitleText(leadingCharacters(link, kMaxLinkText));
    m_view->menuType = ClipMenuItemView::LinkRow;
    itemType = QString(ClipKind::URL);
    if (m_services.defaults.boolForKey(DefaultsKey::ShowURLClipPreview)) {
        m_view->isShowURLPreview = true;
        m_view->setUpURLPreview();
    }
    finishRow();
    // Colours the title as the view holds it, already shortened, so it must follow setTitleText.
    if (const std::optional<TriggerTitle> coloured = triggerTitle(
            m_triggerTitle, m_trigger, m_showTitle, m_showTrigger, m_view->titleText()))
        m_view->setTitle(*coloured);
}

void ClipMenuItem::finishRow()
{
    m_view->setHotkeyText(m_numberLabel);
    m_view->setItem(this);
    setMenuTag(this, index);
    // QWidgetAction takes ownership of its default widget, so the view is deleted with this action
    // and must not be deleted elsewhere.
    setDefaultWidget(m_view);
}

void ClipMenuItem::renderPreviewLater(const QString& text)
{
    QPointer<ClipMenuItem> guard(this);
    // The palette is read here, on the GUI thread, and only the result goes to the worker.
    const bool dark = darkAppearance();
    Dispatch::global([guard, text, dark] {
        const QImage rendered = renderTextPreview(text, dark);
        Dispatch::mainAsync([guard, rendered] {
            // The menu may have dropped this row while the preview was drawn. The check is made
            // back on the GUI thread, just before the row is used, and the picture is then
            // discarded.
            if (!guard)
                return;
            guard->actImage = rendered;
            if (ClipMenuItemView* view = guard->menuItemView()) {
                view->isShowImgPreview = true;
                view->setUpImagePreview(guard->actImage);
            }
        });
    });
}
