/*
 * Lays out the card once in the constructor and fills it later, with the maker's picture or a
 * fetched link preview. buildView() settles which on the first show or load, so img must be set
 * before then. loadLinkPreview() takes a cached answer at once or waits for the fetcher; a
 * successful answer ends in showLinkPreview(), which sets the texts and starts fetching icon and
 * main picture, and these appear when they come. Request handles gather in m_requests for the
 * destructor to cancel.
 */
#include "menus/linkpreview/LinkPreviewCard.h"

#include "menus/linkpreview/LinkPreviewFetcher.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr const char* kNoLink = "INVALID URL";
constexpr int kCardWidth = 360;
constexpr int kCardPictureHeight = 180;
constexpr int kIconSide = 16;

QLabel* textLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // QLabel's default format would take text that looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QPixmap fitted(const QImage& image, QSize box)
{
    if (image.isNull())
        return QPixmap();
    // A picture that fits is not enlarged; a larger one shrinks until both sides fit, so 1200 by
    // 300 in a 360 by 180 box becomes 360 by 90.
    const QSize size = image.size().boundedTo(box) == image.size()
                           ? image.size()
                           : image.size().scaled(box, Qt::KeepAspectRatio);
    return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

LinkPreviewCard::LinkPreviewCard(LinkPreviewFetcher* fetcher, QWidget* parent)
    : QWidget(parent), m_fetcher(fetcher)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    imgPreview = new QLabel(this);
    imgPreview->setAlignment(Qt::AlignCenter);
    layout->addWidget(imgPreview);

    urlView = new QWidget(this);
    urlView->setFixedWidth(kCardWidth);
    auto* card = new QVBoxLayout(urlView);
    card->setContentsMargins(0, 0, 0, 0);
    urlImg = new QLabel(urlView);
    urlImg->setAlignment(Qt::AlignCenter);
    card->addWidget(urlImg);
    auto* headingRow = new QHBoxLayout;
    urlIcon = new QLabel(urlView);
    urlIcon->setFixedSize(kIconSide, kIconSide);
    headingRow->addWidget(urlIcon, 0, Qt::AlignTop);
    urlHeading = textLabel(urlView);
    QFont bold = urlHeading->font();
    bold.setBold(true);
    urlHeading->setFont(bold);
    headingRow->addWidget(urlHeading, 1);
    card->addLayout(headingRow);
    urlDescription = textLabel(urlView);
    card->addWidget(urlDescription);
    url = textLabel(urlView);
    QPalette grey = url->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
    url->setPalette(grey);
    card->addWidget(url);
    urlProgress = new QProgressBar(urlView);
    // An empty range makes QProgressBar show a busy indicator instead of a percentage.
    urlProgress->setRange(0, 0);
    urlProgress->setTextVisible(false);
    urlProgress->setMaximumHeight(6);
    urlProgress->hide();
    card->addWidget(urlProgress);
    layout->addWidget(urlView);
}

LinkPreviewCard::~LinkPreviewCard()
{
    if (m_fetcher) {
        // Handles stay in the list after their request is over; cancelling one of those finds
        // nothing and does nothing. The fetcher is held by plain pointer, so it must outlive the
        // card.
        for (quint64 request : std::as_const(m_requests))
            m_fetcher->cancel(request);
    }
}

void LinkPreviewCard::showEvent(QShowEvent* event)
{
    buildView();
    QWidget::showEvent(event);
}

void LinkPreviewCard::buildView()
{
    // Later calls change nothing, so a second show keeps what a loaded preview has filled in.
    if (m_loaded)
        return;
    m_loaded = true;
    if (img) {
        urlView->hide();
        imgPreview->setPixmap(fitted(*img, QSize(kMaxPictureSide, kMaxPictureSide)));
        imgPreview->show();
    } else {
        imgPreview->hide();
    }
    adjustSize();
}

void LinkPreviewCard::stopProgress()
{
    urlProgress->hide();
}

void LinkPreviewCard::loadLinkPreview()
{
    buildView();
    urlProgress->show();
    imgPreview->hide();
    const QString text = urlStr.value_or(QString::fromLatin1(kNoLink));
    if (!m_fetcher) {
        stopProgress();
        return;
    }
    // The fetcher would also answer from its cache, but a turn of the event loop later; asking
    // first fills the card before the busy indicator is painted.
    if (const std::optional<QUrl> link = LinkPreviewFetcher::firstLink(text)) {
        if (const std::optional<LinkPreview> cached =
                m_fetcher->cachedPreview(link->toString(QUrl::FullyEncoded))) {
            result = *cached;
            showLinkPreview();
            return;
        }
    }
    // Passing this as the context keeps the callbacks from running once the card is gone, even
    // when the page is already being parsed.
    m_requests.append(m_fetcher->preview(
        text, this,
        [this](const LinkPreview& preview) {
            result = preview;
            showLinkPreview();
        },
        [this](const QString&) {
            stopProgress();
            Q_EMIT contentChanged();
        }));
}

void LinkPreviewCard::showLinkPreview()
{
    stopProgress();
    urlHeading->setText(result.title.isEmpty() ? QString::fromLatin1(kNoTitle) : result.title);
    urlDescription->setText(result.description.isEmpty() ? QString::fromLatin1(kNoDescription)
                                                         : result.description);
    url->setText(result.url.isValid() ? result.url.toString() : QString());
    fetchPicture(result.iconAddress, urlIcon, kIconSide);
    fetchPicture(result.imageAddress, urlImg, kCardPictureHeight);
    adjustSize();
    Q_EMIT contentChanged();
}

void LinkPreviewCard::fetchPicture(const QString& address, QLabel* target, int maxSide)
{
    // An empty address becomes a text without a scheme, which the next test turns away before
    // anything is requested.
    const QUrl pictureUrl(address.isEmpty() ? QStringLiteral("Not found") : address,
                          QUrl::StrictMode);
    if (!m_fetcher || !pictureUrl.isValid() || pictureUrl.scheme().isEmpty())
        return;
    m_requests.append(
        m_fetcher->fetchImage(pictureUrl, this, [this, target, maxSide](const QImage& image) {
            if (image.isNull())
                return;
            const QSize box =
                target == urlIcon ? QSize(maxSide, maxSide) : QSize(kCardWidth, maxSide);
            target->setPixmap(fitted(image, box));
            adjustSize();
            Q_EMIT contentChanged();
        }));
}
