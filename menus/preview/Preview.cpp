/*
 * Shows a clip's content above rows of facts about it, filling itself in stages. The constructor
 * lays out empty widgets; the first showing fills the rows known from the clip and starts a worker
 * that reads the rest. The worker touches no widget: it hands a finished PreviewContent back to
 * the main thread, where applyContent() puts it on screen and signals that it is ready. An SVG
 * picture that has to be fetched comes later still and signals once more.
 */
#include "menus/preview/Preview.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/linkpreview/LinkPreviewFetcher.h"
#include "menus/preview/PreviewContent.h"
#include "menus/records/ApplicationNames.h"
#include "menus/records/SafeSvg.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/dates/DateFormatter.h"
#include "store/persistence/ClipStoreReader.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 480;
constexpr int kMaxImageHeight = 480;

// Plain text is set explicitly because QLabel otherwise detects markup by itself: a clip holding
// "<b>x</b>" would show a bold x instead of its characters.
QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = valueLabel(parent);
    label->setText(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The picture in a rounded frame with a thin border, keeping its shape.
QPixmap framed(const QImage& image, int maxWidth, int maxHeight, const QColor& border)
{
    // Pictures are only ever shrunk: with limits of 480 by 480, one of 960 by 1200 becomes 384 by
    // 480, while one of 100 by 50 keeps its size.
    QSize size = image.size();
    if (size.width() > maxWidth || size.height() > maxHeight)
        size.scale(maxWidth, maxHeight, Qt::KeepAspectRatio);
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath corners;
    // The half pixel inset centres the 1 pixel border on the outermost pixels, so it stays sharp
    // and inside the pixmap.
    corners.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 7, 7);
    painter.setClipPath(corners);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    // Clipping ends before the border is drawn, or the outer half of its line would be cut off.
    painter.setClipping(false);
    painter.setPen(QPen(border, 1));
    painter.drawPath(corners);
    return pixmap;
}

// The clip's data dictionary and the size of its stored archive, read on a
// worker through its own connection.
struct ReadClip {
    Clip clip;
    ClipDictionary dictionary;
    // Stays -1 when no archive was read, which keeps that case apart from an archive of 0 bytes.
    qint64 archiveSize = -1;
};

} // namespace

// The trigger row is fixed at construction, so the class has to be chosen from the clip here. The
// preview has no parent yet: the caller must give it one or delete it.
Preview* makePreviewFor(const std::optional<Clip>& clip, ClipMenuServices* services)
{
    if (clip && clip->clipSetName() == ClipSetName::History)
        return new PreviewWithoutTrigLbl(services);
    return new Preview(services);
}

Preview::Preview(ClipMenuServices* services, QWidget* parent) : Preview(true, services, parent) {}

Preview::Preview(bool withTrigger, ClipMenuServices* services, QWidget* parent)
    : QWidget(parent), m_services(services), m_withTrigger(withTrigger)
{
    build();
}

Preview::~Preview() = default;

PreviewWithoutTrigLbl::PreviewWithoutTrigLbl(ClipMenuServices* services, QWidget* parent)
    : Preview(false, services, parent)
{}

void Preview::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    textView = valueLabel(this);
    textView->setWordWrap(true);
    textView->setMaximumWidth(kContentWidth);
    textView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(textView);

    imageView = new QLabel(this);
    imageView->setAlignment(Qt::AlignCenter);
    layout->addWidget(imageView);

    svgView = new QLabel(this);
    svgView->setFixedSize(PreviewContent::kSvgSide, PreviewContent::kSvgSide);
    svgView->setAlignment(Qt::AlignCenter);
    svgView->hide();
    layout->addWidget(svgView);

    csvView = new QTableWidget(this);
    csvView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    csvView->setFocusPolicy(Qt::NoFocus);
    csvView->setFixedSize(PreviewContent::kSvgSide, PreviewContent::kSvgSide);
    csvView->horizontalHeader()->hide();
    csvView->hide();
    layout->addWidget(csvView);

    auto* rows = new QFormLayout;
    rows->setLabelAlignment(Qt::AlignRight);
    applicationValueLabel = valueLabel(this);
    rows->addRow(captionLabel(QStringLiteral("Application:"), this), applicationValueLabel);
    timeDateValueLabel = valueLabel(this);
    rows->addRow(captionLabel(QStringLiteral("Date:"), this), timeDateValueLabel);
    charLabel = captionLabel(QStringLiteral("Characters:"), this);
    charValueLabel = valueLabel(this);
    rows->addRow(charLabel, charValueLabel);
    sizeValueLabel = valueLabel(this);
    rows->addRow(captionLabel(QStringLiteral("Size:"), this), sizeValueLabel);
    // Without a trigger row both pointers stay null, and the code that fills the rows tests for
    // that.
    if (m_withTrigger) {
        triggerLabel = captionLabel(QStringLiteral("Trigger:"), this);
        triggerValueLabel = valueLabel(this);
        rows->addRow(triggerLabel, triggerValueLabel);
    }
    layout->addLayout(rows);
}

// Falls back to the short format of the default locale when the medium formatter is not valid.
QString Preview::formatDate(const QDateTime& date)
{
    const DateFormatter formatter(DateFormatter::Style::Medium, DateFormatter::Style::Medium);
    if (formatter.isValid())
        return formatter.format(date);
    return QLocale().toString(date, QLocale::ShortFormat);
}

void Preview::showEvent(QShowEvent* event)
{
    buildView();
    QWidget::showEvent(event);
}

void Preview::buildView()
{
    if (m_loaded)
        return;
    // Set before the clip is checked, so a first showing without a clip also uses up the one
    // build: setting the clip afterwards changes nothing.
    m_loaded = true;
    if (!item)
        return;
    // The rows the clip itself tells come at once.
    applicationValueLabel->setText(applicationName(item->appName));
    // A clip without a valid creation date shows the current time until applyContent() writes the
    // content's date.
    timeDateValueLabel->setText(
        formatDate(item->createdDate.isValid() ? item->createdDate : QDateTime::currentDateTime()));
    if (triggerValueLabel)
        triggerValueLabel->setText(item->trigger);
    loadContent();
}

// Gathers on the calling thread what the worker needs, as copies, then reads and builds there. The
// clip and the setting are taken now because the preview may be gone, or its clip changed, by the
// time the worker runs.
void Preview::loadContent()
{
    const Clip clip = *item;
    const bool withoutTrigger = !m_withTrigger;
    const bool showPasswordClip =
        m_services && m_services->settings.boolForKey(DefaultsKey::ShowPasswordClip);
    std::function<std::unique_ptr<ClipStoreReader>()> openReader;
    if (m_services && clip.isStored())
        openReader = m_services->openReader;

    // Without a reader of its own the worker can only use data the clip
    // already holds in memory.
    std::optional<ReadClip> inMemory;
    if (!openReader && !clip.listedByThumbnail()) {
        ReadClip read{clip, clip.clipDictionary(), clip.dataDictionary().size()};
        inMemory = read;
    }
    // The worker only carries this guard along; it is tested on the main thread, where widgets are
    // destroyed, so the preview cannot vanish between test and use.
    QPointer<Preview> guard(this);
    Dispatch::global([guard, clip, openReader, inMemory, withoutTrigger, showPasswordClip] {
        ReadClip read;
        // A picture shows its thumbnail: its data is not read.
        std::optional<QByteArray> thumbnail;
        if (inMemory) {
            read = *inMemory;
        } else {
            read.clip = clip;
            // The reader is opened inside the worker and closed when the task ends. If it cannot
            // be opened or does not find the clip, the copy passed in is used.
            std::unique_ptr<ClipStoreReader> reader = openReader ? openReader() : nullptr;
            if (std::optional<Clip> stored = reader ? reader->clip(clip.id()) : std::nullopt)
                read.clip = *stored;
            // Decided on the stored clip when there is one, as it may differ from the copy. Having
            // a thumbnail value, even an empty one, selects buildPicture() below.
            if (read.clip.listedByThumbnail()) {
                thumbnail = read.clip.thumbnailImage();
            } else if (reader) {
                const QByteArray archive = read.clip.dataDictionary();
                // A null archive means nothing was read and gives -1; an empty one gives 0.
                read.archiveSize = archive.isNull() ? -1 : archive.size();
                read.dictionary = read.clip.clipDictionary();
            }
        }
        const PreviewContent content =
            thumbnail ? PreviewContent::buildPicture(read.clip, *thumbnail, withoutTrigger)
                      : PreviewContent::build(read.clip, read.dictionary, read.archiveSize,
                                              withoutTrigger, showPasswordClip);
        Dispatch::mainAsync([guard, content] {
            if (guard)
                guard->applyContent(content);
        });
    });
}

QString Preview::applicationName(const QString& storedName) const
{
    if (m_services && m_services->applicationNames)
        return m_services->applicationNames->displayName(storedName);
    return storedName;
}

void Preview::setImage(QLabel* view, const QImage& image, int maxWidth)
{
    view->setPixmap(framed(image, maxWidth, kMaxImageHeight, palette().color(QPalette::Mid)));
}

void Preview::applyContent(const PreviewContent& content)
{
    textView->setVisible(!content.textRemoved);
    textView->setText(content.textRemoved ? QString() : content.text);
    imageView->setVisible(!content.imageRemoved && !content.image.isNull());
    if (!content.image.isNull())
        setImage(imageView, content.image, kContentWidth);
    svgView->setVisible(content.svgShown);
    if (!content.svgImage.isNull())
        svgView->setPixmap(QPixmap::fromImage(content.svgImage));
    // The table is as wide as the longest row: rows of 2, 5 and 3 cells give 5 columns, with the
    // missing cells left blank. The table owns the items passed to setItem().
    if (!content.csvRows.isEmpty()) {
        int columns = 0;
        for (const QStringList& row : content.csvRows)
            columns = std::max(columns, int(row.size()));
        csvView->setRowCount(int(content.csvRows.size()));
        csvView->setColumnCount(columns);
        for (int r = 0; r < content.csvRows.size(); ++r) {
            for (int c = 0; c < content.csvRows[r].size(); ++c)
                csvView->setItem(r, c, new QTableWidgetItem(content.csvRows[r][c]));
        }
        csvView->show();
        // Has to follow the setVisible() call above, which may have shown the picture; the table
        // takes its place.
        imageView->hide();
    }

    applicationValueLabel->setText(applicationName(content.application));
    timeDateValueLabel->setText(formatDate(content.date));
    // These values are optional: one that is absent leaves its label as it was, so the caption
    // stays "Characters:" unless the content brings another.
    if (content.charCaption)
        charLabel->setText(*content.charCaption);
    if (content.charValue)
        charValueLabel->setText(*content.charValue);
    if (content.size)
        sizeValueLabel->setText(*content.size);
    if (triggerValueLabel)
        triggerValueLabel->setText(content.trigger);
    if (!content.svgAddress.isEmpty())
        fetchRemoteSvg(content.svgAddress);
    // The flag and the new size are set before the signal, so a receiver can already rely on
    // isContentReady() and on the preview's final size.
    m_contentReady = true;
    adjustSize();
    Q_EMIT contentReady();
}

// Without a fetcher the picture is simply left out and the rest of the preview stands.
void Preview::fetchRemoteSvg(const QString& address)
{
    LinkPreviewFetcher* fetcher = m_services ? m_services->linkPreviews : nullptr;
    if (!fetcher)
        return;
    QPointer<Preview> guard(this);
    fetcher->fetchData(QUrl(address), SafeSvg::kMaxBytes, this,
                       [guard](const QByteArray& svg) {
                           // Drawn on a worker, from the rewritten document only.
                           Dispatch::global([guard, svg] {
                               const QImage picture = PreviewContent::svgPicture(svg);
                               Dispatch::mainAsync([guard, picture] {
                                   // A picture that could not be drawn comes back null; the view
                                   // then stays as it is and no second signal follows.
                                   if (!guard || picture.isNull())
                                       return;
                                   // The conversion waits for the main thread because QPixmap
                                   // belongs to the GUI thread, while QImage can be drawn on a
                                   // worker. The view has a fixed size, so the layout does not
                                   // move.
                                   guard->svgView->setPixmap(QPixmap::fromImage(picture));
                                   Q_EMIT guard->contentReady();
                               });
                           });
                       },
                       {});
}
