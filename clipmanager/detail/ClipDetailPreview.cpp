#include "clipmanager/detail/ClipDetailPreview.h"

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
    m_picture->setMinimumSize(1, 1);
    m_stack->addWidget(m_text);
    m_stack->addWidget(m_picture);
}

void ClipDetailPreview::showText(const AttributedText& text)
{
    m_stack->setCurrentWidget(m_text);
    m_shownPicture.reset();
    m_showingPicture = false;
    if (m_shownText && *m_shownText == text)
        return;
    m_shownText = text;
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
    if (m_showingPicture && m_shownPicture == picture && m_decodedFor == m_picture->size())
        return;
    m_showingPicture = true;
    m_shownPicture = picture;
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
    const int generation = ++m_generation;
    m_decodedFor = m_picture->size();
    if (m_decodedFor.isEmpty())
        return;
    if (!m_shownPicture) {
        // A picture clip without its picture shows the placeholder "shot".
        const QIcon shot(QStringLiteral(":/icons/clipmanager/shot.svg"));
        m_picture->setPixmap(shot.pixmap(shot.actualSize(m_decodedFor)));
        return;
    }
    const ClipPicture picture = *m_shownPicture;
    const QSize bounds = m_decodedFor;
    QPointer<ClipDetailPreview> self(this);
    Dispatch::global([self, picture, bounds, generation] {
        const QImage image = picture.fitted(bounds);
        Dispatch::mainAsync([self, image, generation] {
            if (self && self->m_generation == generation)
                self->m_picture->setPixmap(QPixmap::fromImage(image));
        });
    });
}
