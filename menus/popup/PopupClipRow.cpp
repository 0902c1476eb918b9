/*
 * Builds one menu row from a clip and its content, which is either passed in or read by
 * readContent. The constructor runs build, which copies the clip's identity and settings into the
 * row and then makes a picture, link or text view, or marks the row invalid. Slow drawing and
 * decoding run on a worker and come back to the main thread, where the row may be gone by then.
 * Data too large to keep is read again from the store by clip id when asked for.
 */
#include "menus/popup/PopupClipRow.h"

#include "app/tray/MenuTags.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/popup/PopupClipRowView.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/rtf/Rtf.h"
#include "store/controller/ClipReader.h"

#include <QApplication>
#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QTextOption>

namespace {

constexpr int kDefaultClipWidth = 290;

// Dark means a window colour with lightness below 128, the middle of the 0 to 255 range. It reads
// the application palette, so call it on the GUI thread.
bool darkAppearance()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

QString PopupClipRow::plainText() const
{
    // A row made from the clip's link alone has that link as its text.
    if (!clipAttr)
        return linkText;
    if (m_content->textDropped) {
        // Too large to keep with the row: read again.
        const std::optional<Clip> stored =
            m_services.clips && clipId > 0 ? m_services.clips->clip(clipId) : std::nullopt;
        if (!stored)
            return QString();
        // The password setting is read anew here, so the text follows its present value, not the
        // one the row was made with.
        const PopupClipRowContent whole = PopupClipRowContent::read(
            *stored, stored->clipDictionary(),
            m_services.settings.boolForKey(DefaultsKey::ShowPasswordClip));
        return whole.plainText().value_or(QString());
    }
    // A temporary content with just the source text, its kind and the document text lets the
    // conversion stay in PopupClipRowContent.
    PopupClipRowContent source;
    source.clipAttr = clipAttr;
    source.documentText = m_content->documentText;
    source.attrSource = m_content->attrSource;
    return source.plainText().value_or(QString());
}

// May read the store on every call when the row keeps no dictionary. An id of 0 or less is never
// looked up, and a clip since removed gives an empty dictionary.
ClipDictionary PopupClipRow::clipDictionary() const
{
    if (clipDict)
        return *clipDict;
    if (m_services.clips && clipId > 0) {
        if (const std::optional<Clip> stored = m_services.clips->clip(clipId))
            return stored->clipDictionary();
    }
    return {};
}

QImage PopupClipRow::renderTextPreview(const QString& text, bool darkAppearance)
{
    // A QImage, unlike a QPixmap, can be painted away from the GUI thread.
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
    // A long word without spaces, such as a path, is broken at the edge instead of running out of
    // the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The text box ends at 167 across and 175 down, inside the 184 pixel square.
    painter.drawText(QRectF(17, 25, 150, 150), text, option);
    painter.end();
    return image;
}

PopupClipRow::PopupClipRow(const Clip& clip, int rowIndex, int setNumber,
                           ClipMenuServices& services, QObject* parent)
    : PopupClipRow(clip, rowIndex, setNumber, services, readContent(clip, services), parent)
{}

// The content must not be null: build reads it without a check.
PopupClipRow::PopupClipRow(const Clip& clip, int rowIndex, int setNumber,
                           ClipMenuServices& services, Content content, QObject* parent)
    : QWidgetAction(parent), index(rowIndex), m_services(services), m_content(std::move(content))
{
    connect(this, &QAction::triggered, this, &PopupClipRow::onSelect);
    build(clip, setNumber);
}

PopupClipRow::Content PopupClipRow::readContent(const Clip& clip, const ClipMenuServices& services)
{
    // A clip listed by its thumbnail is read without asking for its data dictionary.
    if (clip.listedByThumbnail())
        return std::make_shared<const PopupClipRowContent>(
            PopupClipRowContent::readThumbnail(clip));
    return std::make_shared<const PopupClipRowContent>(PopupClipRowContent::read(
        clip, clip.clipDictionary(), services.settings.boolForKey(DefaultsKey::ShowPasswordClip)));
}

// The view is not deleted here: setDefaultWidget gave it to QWidgetAction, which deletes it.
PopupClipRow::~PopupClipRow()
{
    actImage = QImage();
}

void PopupClipRow::onSelect()
{
    // The loop runs over a copy, so a handler may add to or clear onSelected without upsetting it.
    const auto handlers = onSelected;
    for (const auto& handler : handlers) {
        if (handler)
            handler(this);
    }
}

// The identity, number label, trigger texts and title settings are filled in before the switch,
// because the row makers and finishRow use them.
void PopupClipRow::build(const Clip& clip, int setNumber)
{
    clipText = clip.clipText;
    clipId = clip.id();
    clipSetName = clip.clipSetName().isNull() ? QString(ClipSetName::History) : clip.clipSetName();
    if (!clip.category.isNull())
        category = clip.category;
    if (clip.createdDate.isValid())
        createdDate = clip.createdDate;
    hashKey = clip.hashKey.value_or(0);
    if (clip.dragSortOrder.isValid())
        dragSortOrder = clip.dragSortOrder;

    m_numberLabel = clipSetName == ClipSetName::History
                        ? QString::number(index)
                        : QStringLiteral("%1.%2").arg(setNumber).arg(index);
    const Settings& settings = m_services.settings;
    m_showTitle = settings.boolForKey(DefaultsKey::ShowClipTitlePreview);
    m_showTrigger = settings.boolForKey(DefaultsKey::ShowClipTriggerPreview);

    const PopupClipRowContent& content = *m_content;
    // When the dictionary was dropped, clipDict stays unset, and that is what sends
    // clipDictionary() to the store.
    if (!content.dictionaryDropped)
        clipDict = content.dictionary;
    m_triggerTitle = clip.triggerTitle;
    m_trigger = clip.trigger;
    fitTriggerTexts(m_triggerTitle, m_trigger);

    clipAttr = content.clipAttr;
    m_title = content.title;
    switch (content.row) {
    case PopupClipRowContent::Row::None:
        // Leaves m_view null, so later code must check isValidClip or the view before using it.
        isValidClip = false;
        return;
    case PopupClipRowContent::Row::Picture:
        makeImageRow();
        return;
    case PopupClipRowContent::Row::Link:
        makeLinkRow(content.shown);
        return;
    case PopupClipRowContent::Row::Text: {
        // Masked or shown, a password follows its own preview setting, so text previews can be on
        // while password previews are off.
        const QLatin1StringView previewKey =
            content.textPreview == PopupClipRowContent::TextPreview::Password
                ? DefaultsKey::ShowPasswordClipPreview
                : DefaultsKey::ShowTextClipPreview;
        makeTextRow(content.shown, content.colourTriggers, settings.boolForKey(previewKey),
                    content.previewText);
        return;
    }
    }
}

void PopupClipRow::makeImageRow()
{
    itemType = QString(ClipKind::Image);
    const int width = int(m_services.settings.integerForKey(DefaultsKey::ClipsMaxWidth));
    // A width setting of 0 or less falls back to 290, giving a row of 290 + 120 = 410.
    m_view = new PopupClipRowView(QRect(0, 0, (width > 0 ? width : kDefaultClipWidth) + kExtraWidth,
                                        PopupClipRowView::kImageRowHeight),
                                  PopupClipRowView::ImageRow, &m_services);
    m_view->bgColor = bgColor;
    m_view->menuType = PopupClipRowView::ImageRow;
    finishRow();
    // Content read ahead may already hold the decoded picture, and then no worker is needed.
    if (m_content->pictureDecoded) {
        showPicture(*m_content);
        return;
    }
    // A picture still to be read is shown by its reader.
    if (m_content->encodedPicture.isEmpty())
        return;
    // The picture is decoded at the sizes it is shown, on a worker; the row
    // shows it when it arrives.
    QPointer<PopupClipRow> guard(this);
    // The worker gets its own copies of these values, so it never touches the row. Copying the
    // byte array shares its data and costs little.
    const QByteArray encoded = m_content->encodedPicture;
    const bool fromThumbnail = m_content->fromThumbnail;
    const QSize size = m_content->pictureSize;
    Dispatch::global([guard, encoded, fromThumbnail, size] {
        // The row's own content is read-only and may be shared with the prefetcher, so the result
        // is decoded into a new object.
        auto decoded = std::make_shared<PopupClipRowContent>();
        decoded->encodedPicture = encoded;
        decoded->fromThumbnail = fromThumbnail;
        decoded->pictureSize = size;
        decoded->decodePicture();
        // The guard is tested only on the main thread, where rows are deleted; a menu closed
        // during decoding just loses the result.
        Dispatch::mainAsync([guard, decoded] {
            if (guard)
                guard->showPicture(*decoded);
        });
    });
}

void PopupClipRow::showPicture(const PopupClipRowContent& decoded)
{
    if (!m_view)
        return;
    m_pictureSize = decoded.pictureSize;
    m_view->setThumbnail(decoded.thumbnail);
    // The setting is read when the picture arrives. With previews off the thumbnail is still
    // shown, but actImage stays empty.
    if (m_services.settings.boolForKey(DefaultsKey::ShowImageClipPreview) &&
        !decoded.preview.isNull()) {
        actImage = decoded.preview;
        m_view->isShowImgPreview = true;
        m_view->setUpImagePreview(actImage);
    }
}

void PopupClipRow::makeTextRow(const QString& shown, bool colourTriggers, bool previewOn,
                               const QString& previewText)
{
    const int width = int(m_services.settings.integerForKey(DefaultsKey::ClipsMaxWidth));
    m_view = new PopupClipRowView(QRect(0, 0, (width > 0 ? width : kDefaultClipWidth) + kExtraWidth,
                                        PopupClipRowView::kTextRowHeight),
                                  PopupClipRowView::TextRow, &m_services);
    m_view->bgColor = bgColor;
    m_view->setTitleText(shown);
    m_view->menuType = PopupClipRowView::TextRow;
    itemType = QString(ClipKind::Text);
    // The plain title set above stays when colouring is not wanted or triggerTitle gives no
    // result.
    if (colourTriggers) {
        if (const std::optional<TriggerTitle> coloured =
                triggerTitle(m_triggerTitle, m_trigger, m_showTitle, m_showTrigger, shown))
            m_view->setTitle(*coloured);
    }
    if (previewOn)
        renderPreviewLater(previewText);
    finishRow();
}

void PopupClipRow::makeLinkRow(const QString& link)
{
    // Keeps the link whole while the view gets its first 500 characters: a link of 800 shows 500,
    // yet plainText() still gives all 800.
    linkText = link;
    const int width = int(m_services.settings.integerForKey(DefaultsKey::ClipsMaxWidth));
    m_view = new PopupClipRowView(QRect(0, 0, (width > 0 ? width : kDefaultClipWidth) + kExtraWidth,
                                        PopupClipRowView::kTextRowHeight),
                                  PopupClipRowView::LinkRow, &m_services);
    m_view->bgColor = bgColor;
    m_view->setTitleText(leadingCharacters(link, kMaxLinkText));
    m_view->menuType = PopupClipRowView::LinkRow;
    itemType = QString(ClipKind::URL);
    if (m_services.settings.boolForKey(DefaultsKey::ShowURLClipPreview)) {
        m_view->isShowURLPreview = true;
        m_view->setUpURLPreview();
    }
    finishRow();
    // Colours are worked out against the view's own title, the shortened one, so that they match
    // the text on screen.
    if (const std::optional<TriggerTitle> coloured = triggerTitle(
            m_triggerTitle, m_trigger, m_showTitle, m_showTrigger, m_view->titleText()))
        m_view->setTitle(*coloured);
}

// Needs m_view to be set. It ties view and action together, and setDefaultWidget hands the view
// over to the action.
void PopupClipRow::finishRow()
{
    m_view->setHotkeyText(m_numberLabel);
    m_view->setItem(this);
    setMenuTag(this, index);
    setDefaultWidget(m_view);
}

void PopupClipRow::renderPreviewLater(const QString& text)
{
    QPointer<PopupClipRow> guard(this);
    // The appearance is read before the work leaves the GUI thread; the worker only gets the
    // answer.
    const bool dark = darkAppearance();
    Dispatch::global([guard, text, dark] {
        const QImage rendered = renderTextPreview(text, dark);
        Dispatch::mainAsync([guard, rendered] {
            if (!guard)
                return;
            // Until this runs the row has no preview picture, so readers of actImage must allow
            // for a null image.
            guard->actImage = rendered;
            if (PopupClipRowView* view = guard->menuItemView()) {
                view->isShowImgPreview = true;
                view->setUpImagePreview(guard->actImage);
            }
        });
    });
}
