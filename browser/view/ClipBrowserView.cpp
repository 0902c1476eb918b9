/*
 * Builds the strip of clip boxes and its control bar and keeps both in step with ClipBrowserState.
 * A change of the state runs refresh(), which rebuilds the bar if the orientation turned, matches
 * the boxes to the clips, sets the sizes and fits the strip. A box that grows or shrinks under the
 * pointer needs only fitStrip(). The picker writes the choice into the state and leaves the boxes
 * alone. Scrolling to the first box runs beside this, steered by flags that showing, hiding, the
 * wheel and resizing change.
 */
#include "browser/view/ClipBrowserView.h"

#include "browser/layout/StripLayout.h"
#include "browser/state/ClipBrowserState.h"
#include "browser/view/CardThumbnails.h"
#include "foundation/accessibility/SpokenClipSet.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/vocabulary/ClipConstant.h"

#include <algorithm>

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const QString kMoveHint = QStringLiteral(" Move clips \u25B6 or \u25C0");
const QString kSetHint = QStringLiteral(" Change clip set \u25B2 or \u25BC");
const QString kActionsHint = QStringLiteral("Super click or right click on clip for actions");
// Between the strip and the window's leading and trailing edges.
constexpr int kStripInset = 5;

// A hint of the control bar. Along a side the bar is narrow and the hints
// wrap; along the top or bottom each takes one line.
QLabel* hint(const QString& text, Qt::Alignment alignment, bool wraps)
{
    // Created without a parent: the layout it is added to hands it to the control bar, which
    // deletes it along with itself.
    auto* label = new QLabel(text);
    label->setAlignment(alignment);
    label->setWordWrap(wraps);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

} // namespace

ClipBrowserView::ClipBrowserView(ClipBrowserState& state, const BoxActions& actions,
                                 std::function<void()> preferencesButton,
                                 std::function<void()> helpButton, QWidget* parent)
    : QWidget(parent), m_state(state), m_actions(actions), m_thumbnails(new CardThumbnails(this))
{
    setObjectName(QStringLiteral("ClipBrowserView"));
    setMinimumWidth(140);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("ClipStrip"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Like the picker and the buttons, the strip takes no focus on a click, so the keyboard stays
    // where it was.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The content keeps the size fitStrip() gives it; the scroll area does not stretch it to the
    // viewport.
    m_scroll->setWidgetResizable(false);
    m_stripContent = new QWidget;
    m_stripContent->setObjectName(QStringLiteral("ClipStripContent"));
    // The orientation is asked for through the callback, so the layout holds no copy that could go
    // stale.
    m_stripLayout = new StripLayout([this] { return m_state.isVertical(); }, m_stripContent);
    m_scroll->setWidget(m_stripContent);
    // Wheel and resize events reach the viewport and not this widget, so they are watched there.
    m_scroll->viewport()->installEventFilter(this);

    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("ClipsetPicker"));
    m_picker->setFocusPolicy(Qt::NoFocus);
    m_picker->setMinimumWidth(100);
    m_picker->setMaximumWidth(130);
    // activated() comes from the user's choice only, not from setCurrentIndex(), so marking the
    // current set does not select it again.
    connect(m_picker, &QComboBox::activated, this, &ClipBrowserView::choose);
    m_gear = new QToolButton;
    m_gear->setObjectName(QStringLiteral("PreferencesButton"));
    m_gear->setIcon(QIcon::fromTheme(QStringLiteral("preferences-system")));
    // Shown when the icon theme has no matching icon.
    m_gear->setText(QStringLiteral("\u2699"));
    m_gear->setToolTip(QStringLiteral("Preferences"));
    // Named by what it does, not by the sign it shows.
    m_gear->setAccessibleName(m_gear->toolTip());
    m_gear->setFocusPolicy(Qt::NoFocus);
    // The callback is copied into the lambda, since the parameter ends with the constructor.
    connect(m_gear, &QToolButton::clicked, this, [preferencesButton] {
        if (preferencesButton)
            preferencesButton();
    });
    m_help = new QToolButton;
    m_help->setObjectName(QStringLiteral("HelpButton"));
    m_help->setText(QStringLiteral("?"));
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setAccessibleName(m_help->toolTip());
    m_help->setFocusPolicy(Qt::NoFocus);
    connect(m_help, &QToolButton::clicked, this, [helpButton] {
        if (helpButton)
            helpButton();
    });
    m_clipSetNotice = new SpokenNotice(SpokenNotice::Seen::ByScreenReadersOnly, this);
    m_clipSetNotice->setObjectName(QStringLiteral("ClipsetNotice"));

    // The strip stands 5 px in from the window's leading and trailing edges.
    // The inset is the layout's: a scroll area's own contents margins are
    // reset to its frame's whenever the frame is measured again.
    m_stripRow = new QHBoxLayout;
    m_stripRow->setContentsMargins(kStripInset, 0, kStripInset, 0);
    m_stripRow->setSpacing(0);
    m_stripRow->addWidget(m_scroll);

    // The order in this layout matters: the strip row is item 1, whose stretch refresh() changes,
    // and buildControlBar() inserts the bar as item 2, ahead of the closing stretch.
    m_root->addStretch(1);
    m_root->addLayout(m_stripRow);
    m_root->addStretch(1);

    // Looked up by uid when the card arrives, since by then a box may show another clip or be
    // gone.
    connect(m_thumbnails, &CardThumbnails::ready, this, [this](const QUuid& clip) {
        for (ClipBoxView* box : m_boxes)
            if (box->clip().uid == clip)
                box->update();
    });
    connect(&m_state, &ClipBrowserState::changed, this, &ClipBrowserView::refresh);
    connect(&m_state.model(), &BrowserModel::changed, this, &ClipBrowserView::refreshPicker);
    // Comes last, because it uses the widgets and layouts built above.
    refresh();
}

ClipBrowserView::~ClipBrowserView() = default;

QList<ClipBoxView*> ClipBrowserView::boxes() const
{
    return m_boxes;
}

void ClipBrowserView::buildControlBar(bool vertical)
{
    // m_barVertical is empty at first and equals neither value, so the first call builds a bar in
    // any case.
    if (m_barVertical == vertical)
        return;
    m_barVertical = vertical;
    // The picker and the buttons outlive the bar they stand in.
    for (QWidget* kept : {static_cast<QWidget*>(m_picker), static_cast<QWidget*>(m_gear),
                          static_cast<QWidget*>(m_help)})
        kept->setParent(nullptr);
    // Deletes the hints and the divider as its children. The picker and the buttons had to leave
    // first, or they would go too. On the first call the pointer is null and nothing happens.
    delete m_controlBar;
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("ControlBar"));
    if (vertical) {
        auto* column = new QVBoxLayout(bar);
        column->setContentsMargins(0, 0, 0, 0);
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        column->addWidget(divider);
        column->addWidget(hint(kMoveHint, Qt::AlignCenter, true));
        column->addWidget(hint(kSetHint, Qt::AlignCenter, true));
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(m_picker);
        row->addWidget(m_gear);
        row->addStretch(1);
        column->addLayout(row);
        column->addWidget(hint(QStringLiteral("Super click or right click\non clip for actions"),
                               Qt::AlignCenter, true));
        column->addWidget(m_help, 0, Qt::AlignCenter);
    } else {
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 10);
        row->addStretch(1);
        row->addWidget(hint(kMoveHint + QStringLiteral("  |  ") + kSetHint,
                            Qt::AlignRight | Qt::AlignVCenter, false));
        row->addWidget(m_picker);
        row->addWidget(m_gear);
        row->addWidget(m_help);
        row->addWidget(
            hint(QStringLiteral("  ") + kActionsHint, Qt::AlignLeft | Qt::AlignVCenter, false));
        row->addStretch(1);
    }
    m_controlBar = bar;
    m_root->insertWidget(2, bar);
}

void ClipBrowserView::refreshPicker()
{
    // While this is set choose() returns at once, so filling the list cannot pass for a choice.
    m_updatingPicker = true;
    const QStringList& names = m_state.model().clipSetStrArr;
    QStringList shown;
    for (int i = 0; i < m_picker->count(); ++i)
        shown << m_picker->itemText(i);
    if (shown != names) {
        m_picker->clear();
        // Names are shown on one line.
        for (const QString& name : names)
            m_picker->addItem(QString(name).replace(QLatin1Char('\n'), QLatin1Char(' ')), name);
    }
    // If the selection is not among the names, the picker's index is left as it is.
    const int at = int(names.indexOf(m_state.selection));
    if (at >= 0)
        m_picker->setCurrentIndex(at);
    m_updatingPicker = false;
}

void ClipBrowserView::choose(int index)
{
    if (m_updatingPicker || index < 0)
        return;
    // The item's data holds the name unaltered; its text has line feeds replaced and might not
    // match a set.
    const QString name = m_picker->itemData(index).toString();
    m_state.selection = name;
    m_state.selectClipSet(name);
}

void ClipBrowserView::fitStrip()
{
    // Drops the cached size, as a box may have changed its own since.
    m_stripLayout->invalidate();
    const QSize strip = m_stripLayout->sizeHint();
    // Across the strip there is room for an enlarged box at any time, so hovering changes only the
    // length. In a row of 100 high cards without rows or icons the boxes are 110 high, but with a
    // zoom height of 120 the content stays at 130.
    const QSize content =
        m_state.isVertical() ? QSize(std::max(strip.width(), m_zoomedBox.width()), strip.height())
                             : QSize(strip.width(), std::max(strip.height(), m_zoomedBox.height()));
    m_stripContent->resize(content);
    // Applied directly, because resizing to an unchanged size sends no event and the boxes would
    // keep their old places.
    m_stripLayout->setGeometry(QRect(QPoint(0, 0), content));
}

void ClipBrowserView::refresh()
{
    const bool vertical = m_state.isVertical();
    buildControlBar(vertical);

    ClipBoxView::Look look;
    look.width = m_state.clipBoxWidth;
    look.height = m_state.clipBoxHeight;
    // selectedScale is added in pixels, not multiplied: 100 with a scale of 20 gives 120.
    look.zoomWidth = m_state.clipBoxWidth + m_state.selectedScale;
    look.zoomHeight = m_state.clipBoxHeight + m_state.selectedScale;
    look.showAppIcon = m_state.showAppIcon;
    look.showTrigger = m_state.showTrigger;
    look.showTitle = m_state.showTitle;

    // Gives the reference below something to bind to when no set is selected.
    static const QList<BrowserClip> none;
    const QList<BrowserClip>& clips = m_state.selcClipSet ? m_state.selcClipSet->clipList : none;
    // Boxes and clips are paired by index. Surplus boxes go from the end, missing ones are
    // appended, and setClip() starts a reused box afresh when its clip is another one.
    while (m_boxes.size() > clips.size())
        delete m_boxes.takeLast();
    while (m_boxes.size() < clips.size()) {
        auto* box = new ClipBoxView(m_actions, *m_thumbnails, m_stripContent);
        connect(box, &ClipBoxView::resized, this, &ClipBrowserView::fitStrip);
        m_stripLayout->addWidget(box);
        m_boxes.append(box);
    }
    for (int i = 0; i < clips.size(); ++i) {
        m_boxes.at(i)->setClip(clips.at(i), look);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_boxes.at(i)->show();
    }
    m_stripLayout->setSpacing(m_state.clipBoxSpace);
    const bool history =
        m_state.selcClipSet && m_state.selcClipSet->clipSetName == ClipSetName::History;
    // Must be known before fitStrip(), which takes the size across the strip from it.
    m_zoomedBox = ClipBoxView::boxSize(look, true, history);
    if (vertical) {
        // setFixedHeight() sets both minimum and maximum, so both are released when the strip
        // turns. The other branch does the same for the width.
        m_scroll->setMinimumHeight(0);
        m_scroll->setMaximumHeight(QWIDGETSIZE_MAX);
        m_scroll->setFixedWidth(m_zoomedBox.width());
        // Along a side the strip outweighs the outer stretches 100 to 1 each and takes nearly all
        // the free height. Lying flat it has none, and they centre it with the bar.
        m_root->setStretch(1, 100);
        m_stripRow->setAlignment(m_scroll, Qt::AlignHCenter);
    } else {
        m_scroll->setMinimumWidth(0);
        m_scroll->setMaximumWidth(QWIDGETSIZE_MAX);
        m_scroll->setFixedHeight(m_zoomedBox.height());
        m_root->setStretch(1, 0);
        m_stripRow->setAlignment(m_scroll, Qt::Alignment());
    }
    fitStrip();
    refreshPicker();
    sayClipSetWhenChanged();
    // The boxes arrive after the window showed (the settings are read
    // then): the first scroll waits for them. Later changes of the shown
    // clips (the highlight, another set) scroll nothing.
    if (!m_scrolledToFirst)
        requestFirstBoxScroll();
}

QString ClipBrowserView::clipSetText(const QString& name, qsizetype clips)
{
    return spokenClipSet(name, clips);
}

void ClipBrowserView::sayClipSetWhenChanged()
{
    if (!isVisible() || !m_state.selcClipSet)
        return;
    const QString& name = m_state.selcClipSet->clipSetName;
    // A null name means nothing has been recorded since showing, so the first set is stored
    // without a word. History followed by Favorites is then spoken, while another refresh with
    // Favorites is not.
    const bool changed = !m_shownClipSet.isNull() && name != m_shownClipSet;
    m_shownClipSet = name;
    // After the highlighted box of the new set has been told as the focus.
    if (changed)
        m_clipSetNotice->say(clipSetText(name, m_state.selcClipSet->clipList.size()));
}

void ClipBrowserView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts over: the first set is silent again, and the scroll to the first box is
    // due again.
    m_shownClipSet = QString();
    m_scrollOnShow = true;
    m_scrolledToFirst = false;
    requestFirstBoxScroll();
}

void ClipBrowserView::hideEvent(QHideEvent* event)
{
    // A scroll that is still queued finds this cleared and does nothing.
    m_scrollOnShow = false;
    QWidget::hideEvent(event);
}

bool ClipBrowserView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport()) {
        // The event is only observed. It goes on through the base class, so the wheel still
        // scrolls.
        if (event->type() == QEvent::Wheel)
            m_scrollOnShow = false;
        else if (event->type() == QEvent::Resize)
            requestFirstBoxScroll();
    }
    return QWidget::eventFilter(watched, event);
}

void ClipBrowserView::requestFirstBoxScroll()
{
    // Several requests before the timer fires share one scroll.
    if (!m_scrollOnShow || m_scrollQueued || !m_state.isVertical())
        return;
    // Queued: the layouts have placed the strip and the boxes by then.
    m_scrollQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollQueued = false;
        scrollToFirstBox();
    });
}

void ClipBrowserView::scrollToFirstBox()
{
    // Checked again, since the wheel, hiding or a turned strip may have come between the request
    // and this call.
    if (!m_scrollOnShow || !m_state.isVertical() || !isVisible())
        return;
    const auto first = std::find_if(m_boxes.cbegin(), m_boxes.cend(), [](const ClipBoxView* box) {
        return box->clip().counter == 0;
    });
    if (first == m_boxes.cend())
        return;
    const int visible = m_scroll->viewport()->height();
    if (visible <= 0)
        return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The bar's range may lag behind the new content size, and setValue() would clamp to it, so
    // the range is set here first. Content 1000 high with 400 visible gives 600; a box centred at
    // 560 scrolls to 360, one at 100 stays at 0.
    const int range = std::max(0, m_stripContent->height() - visible);
    if (bar->maximum() != range)
        bar->setRange(0, range);
    // The box's middle on the middle of the visible part, as far as the
    // strip reaches.
    bar->setValue(std::clamp((*first)->geometry().center().y() - visible / 2, 0, range));
    // Keeps later refreshes from scrolling again. A resize of the viewport does not look at this
    // and centres the box anew.
    m_scrolledToFirst = true;
}
