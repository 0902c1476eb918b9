#include "clipmanager/detail/DetailColumn.h"

#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/detail/ClipDetailPreview.h"
#include "clipmanager/detail/ClipInfoBadge.h"
#include "clipmanager/detail/ClipInfoText.h"
#include "clipmanager/detail/DetailToolbar.h"

#include <QVBoxLayout>

namespace {

// The badge's side padding in its picture variant.
constexpr int kImageBadgeSidePadding = 20;

} // namespace

DetailColumn::DetailColumn(QWidget* parent)
    : QWidget(parent), m_preview(new ClipDetailPreview(this)), m_toolbar(new DetailToolbar(this)),
      m_badge(new ClipInfoBadge(this))
{
    setObjectName(QStringLiteral("DetailColumn"));
    setMinimumSize(kMinWidth, kMinHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_toolbar);
    m_badge->hide();
    connect(m_badge, &ClipInfoBadge::tapped, this, &DetailColumn::badgeTapped);
}

void DetailColumn::showState(const ClipManagerState& state)
{
    const std::optional<CMClip>& clip = state.selectedClip;
    if (ClipInfoText::isImageVariant(clip) || (clip && !clip->imgType.isEmpty()))
        m_preview->showPicture(clip->mainImage);
    else
        m_preview->showText(state.clipText.text);

    m_toolbar->setBadgeShown(state.toggle);
    m_badge->setVisible(state.toggle);
    if (state.toggle) {
        m_badge->setLines(ClipInfoText::badgeLines(clip), ClipInfoText::isImageVariant(clip));
        m_badge->setGrown(state.isTapped);
        placeBadge();
        m_badge->raise();
    }
}

void DetailColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void DetailColumn::placeBadge()
{
    const int side = m_badge->isImageVariant() ? kImageBadgeSidePadding : 0;
    QSize size = m_badge->sizeHint();
    size.setWidth(std::min(size.width(), width() - 2 * side));
    // The box sits kBadgeBottomPadding above the bottom edge; the widget
    // around it has room for it to grow.
    const int margin = ClipInfoBadge::kGrowMargin;
    const int x = (width() - size.width()) / 2;
    const int y = height() - kBadgeBottomPadding - size.height() + margin;
    m_badge->setGeometry(x, y, size.width(), size.height());
}
