/*
 * Shows either a text or a picture by switching a stacked layout between a read-only text view and
 * a label. The show methods remember what they display and return early when asked for the same
 * content again. Pictures go through decodePicture(), which scales them on a worker and sets the
 * pixmap back on the GUI thread. A generation counter drops the result of a decode that a later
 * one has overtaken.
 */
#include "clipmanager/detail/ClipDetailPreview.h"

#include "clipmanager/model/StoredClipData.h"
#include "platform/core/Dispatch.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QStackedLayout>
#include <QTextEdit>

namespace {

// Formatting is read for texts up to this size; a larger one shows plain.
constexpr qsizetype kMaxFormattedBytes = 2 * 1024 * 1024;

} // namespace

ClipDetailPreview::ClipDetailPreview(QWidget* parent)
    : QWidget(parent), m_stack(new QStackedLayout(this)), m_text(new QTextEdit(this)),
      m_picture(new QLabel(this))
{
    m_text->setObjectName(QStringLiteral("ClipText"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_picture->setObjectName(QStringLiteral("ClipPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    // An explicit minimum replaces the label's own hint, which follows its pixmap; without it the
    // column could not become narrower than the picture shown.
    m_picture->setMinimumSize(1, 1);
    m_stack->addWidget(m_text);
    m_stack->addWidget(m_picture);
}

void ClipDetailPreview::showText(const AttributedText& text)
{
    m_stack->setCurrentWidget(m_text);
    m_shownPicture.reset();
    // Makes the next picture call decode afresh and keeps resizeEvent() from decoding for the
    // hidden label.
    m_showingPicture = false;
    if (m_shownText && *m_shownText == text)
        return;
    m_shownText = text;
    // A text of 300000 characters shows its first 200000, unformatted; a short text with more than
    // 2 MiB of RTF is shown whole but plain.
    if (text.string().size() > kMaxShownCharacters || text.rtf().size() > kMaxFormattedBytes) {
        m_text->setPlainText(text.string().left(kMaxShownCharacters));
        return;
    }
    text.toDocument(m_text->document());
}

void ClipDetailPreview::showPicture(const std::optional<ClipPicture>& picture)
{
    m_stack->setCurrentWidget(m_picture);
    m_shownText.reset();
    // An empty picture equals an empty m_shownPicture, so the two other conditions are needed to
    // tell "no picture" from "text shown" and "thumbnail shown".
    if (m_showingPicture && !m_stored && m_shownPicture == picture &&
        m_decodedFor == m_picture->size())
        return;
    m_showingPicture = true;
    m_shownPicture = picture;
    m_stored.reset();
    m_thumbnail.reset();
    // The old picture goes at once, so it does not stand for the new clip while the worker runs.
    m_picture->clear();
    decodePicture();
}

void ClipDetailPreview::showStoredPicture(const QByteArray& thumbnail, QSize pictureSize,
                                          std::shared_ptr<StoredClipData> stored)
{
    m_stack->setCurrentWidget(m_picture);
    m_shownText.reset();
    // Compares the pointers, not the clips' contents.
    if (m_showingPicture && m_stored == stored && m_decodedFor == m_picture->size())
        return;
    m_showingPicture = true;
    m_shownPicture.reset();
    m_stored = std::move(stored);
    m_thumbnail = ClipPicture::read(thumbnail, QString());
    m_storedSize = pictureSize;
    m_picture->clear();
    decodePicture();
}

void ClipDetailPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_showingPicture && m_decodedFor != m_picture->size())
        decodePicture();
}

void ClipDetailPreview::decodePicture()
{
    // Counted before the early returns, so that a call which starts no worker still invalidates
    // one that is running.
    const int generation = ++m_generation;
    m_decodedFor = m_picture->size();
    if (m_decodedFor.isEmpty())
        return;
    if (!m_shownPicture && !m_thumbnail) {
        showPlaceholder();
        return;
    }
    // A thumbnail is drawn at the size the whole picture would take in the
    // column, never larger than it is; a whole picture is fitted into it.
    QSize shown;
    // In a 400 x 300 label a stored size of 1600 x 800 gives 400 x 200, while 100 x 50 stays as it
    // is.
    if (m_thumbnail) {
        shown = m_storedSize.isEmpty() ? m_decodedFor : m_storedSize;
        if (shown.width() > m_decodedFor.width() || shown.height() > m_decodedFor.height())
            shown.scale(m_decodedFor, Qt::KeepAspectRatio);
        // A very flat picture can scale to a height of 0 (10000 x 5 gives 400 x 0); an empty size
        // would send the worker to fitted() instead of scaled().
        shown = shown.expandedTo(QSize(1, 1));
    }
    const ClipPicture picture = m_thumbnail ? *m_thumbnail : *m_shownPicture;
    const QSize bounds = m_decodedFor;
    QPointer<ClipDetailPreview> self(this);
    // The worker gets copies of all it needs and does not follow `self`, which is read on the GUI
    // thread alone.
    Dispatch::global([self, picture, shown, bounds, generation] {
        const QImage image = shown.isEmpty() ? picture.fitted(bounds) : picture.scaled(shown);
        Dispatch::mainAsync([self, image, generation] {
            if (!self || self->m_generation != generation)
                return;
            if (image.isNull() && self->m_thumbnail)
                self->showPlaceholder();
            else
                self->m_picture->setPixmap(QPixmap::fromImage(image));
        });
    });
}

void ClipDetailPreview::showPlaceholder()
{
    // A picture clip without its picture shows the placeholder "shot".
    const QIcon shot(QStringLiteral(":/icons/clipmanager/shot.svg"));
    m_picture->setPixmap(shot.pixmap(shot.actualSize(m_decodedFor)));
}
