/*
 * Draws one clip's row in the pop-up menu and answers the pointer on it. Entering the row
 * highlights it and, by the modifier held, starts a delayed preview or opens the submenu of
 * actions; a click pastes the clip, pastes it as plain text, or opens its link or the clip
 * manager. The clip's data comes from m_item, and the work outside the row goes through
 * m_services, either of which may be null. Delayed and queued calls hold guarded pointers, since
 * the row can be gone by the time they run.
 */
#include "menus/popup/PopupClipRowView.h"

#include "store/controller/ClipReader.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/AccessibleClipRow.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/common/ClipReadOnWorker.h"
#include "menus/common/WebURL.h"
#include "menus/linkpreview/LinkPreviewCard.h"
#include "menus/popup/PopupClipRow.h"
#include "menus/popup/PopupClipRowContent.h"
#include "menus/preview/PopupFrame.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/SubMenu.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipWriter.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTitleLeft = 15;
constexpr int kRightMargin = 10;

// Drops flags such as the keypad's, so callers can compare with == for exactly one modifier. Shift
// and Control together therefore match none of the single-modifier cases.
Qt::KeyboardModifiers pressedModifiers(Qt::KeyboardModifiers modifiers)
{
    return modifiers &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

// Only the frame's size is used; its position is ignored.
PopupClipRowView::PopupClipRowView(const QRect& frame, int kind, ClipMenuServices* services,
                                   QWidget* parent)
    : QWidget(parent), m_services(services), m_size(frame.size())
{
    Q_UNUSED(kind);
    // A click or the Tab key does not move the keyboard focus to the row.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    resize(m_size);
}

PopupClipRowView::~PopupClipRowView() = default;

QSize PopupClipRowView::sizeHint() const
{
    return m_size;
}

void PopupClipRowView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void PopupClipRowView::setTitleText(const QString& text)
{
    m_title = text;
    // The coloured ranges count characters of the old title, so they go with it.
    m_colouredTitle.reset();
    update();
}

void PopupClipRowView::setTitle(const TriggerTitle& title)
{
    m_title = title.text;
    m_colouredTitle = title;
    update();
}

void PopupClipRowView::setThumbnail(const QImage& image)
{
    m_thumbnail = image;
    update();
}

void PopupClipRowView::setHotkeyText(const QString& text)
{
    m_hotkey = text;
    update();
}

// False as well when the item is gone, has no menu, or has a menu that is not a SubMenu.
bool PopupClipRowView::submenuOpen() const
{
    auto* submenu = m_item ? qobject_cast<SubMenu*>(m_item->menu()) : nullptr;
    return submenu && submenu->submenuStatus;
}

void PopupClipRowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    const auto* menu = qobject_cast<const QMenu*>(parentWidget());
    // The full highlight needs both the row's own flag and the menu's active action. With the flag
    // alone, the row is drawn as if not highlighted.
    const bool itemHighlighted = menu && m_item && menu->activeAction() == m_item.data();
    QColor textColour = colours.color(QPalette::WindowText);
    const QRectF effect = QRectF(rect()).adjusted(5, 0, -1, 0);
    if (m_highlighted && itemHighlighted) {
        QPainterPath path;
        path.addRoundedRect(effect, 5, 5);
        painter.fillPath(path, colours.color(QPalette::Highlight));
        // White also tells the title code below to leave out the trigger colours on the highlight.
        textColour = Qt::white;
    } else if (!m_highlighted && submenuOpen()) {
        // The context submenu is open: the highlight shows, inactive.
        QPainterPath path;
        path.addRoundedRect(effect, 5, 5);
        painter.fillPath(path, colours.color(QPalette::Inactive, QPalette::Highlight).lighter(130));
    } else if (bgColor.isValid() && bgColor.alpha() > 0) {
        painter.fillRect(rect(), bgColor);
    }

    const QFontMetrics metrics(font());
    const int hotkeyWidth = metrics.horizontalAdvance(m_hotkey);
    const int hotkeyLeft = width() - kRightMargin - hotkeyWidth;
    painter.setPen(textColour);
    painter.drawText(QRect(hotkeyLeft, 0, hotkeyWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     m_hotkey);

    // The hotkey is already drawn at this point; a picture row has no title to draw.
    if (menuType == ImageRow) {
        if (!m_thumbnail.isNull())
            painter.drawImage(
                QRect(kTitleLeft, (height() - kThumbnailSide) / 2, kThumbnailSide, kThumbnailSide),
                m_thumbnail);
        return;
    }
    // The title's room ends 8 pixels before the hotkey. In a row 300 wide with a hotkey of 30,
    // hotkeyLeft is 260 and 237 pixels are left; a row too narrow draws no title.
    const int available = hotkeyLeft - 8 - kTitleLeft;
    if (available <= 0)
        return;
    const QString shown = metrics.elidedText(singleLine(m_title), Qt::ElideRight, available);
    if (!m_colouredTitle || textColour == Qt::white) {
        painter.drawText(QRect(kTitleLeft, 0, available, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shown);
        return;
    }
    const TriggerTitle& coloured = *m_colouredTitle;
    const int redEnd = coloured.redStart + coloured.redLength;
    int x = kTitleLeft;
    // Draws the title in runs of one colour. With blueLength 2, redStart 5 and redLength 3, ten
    // characters give 0-1 blue, 2-4 in the text colour, 5-7 red and 8-9 in the text colour again.
    // Where the ranges overlap, blue wins because it is tested first.
    for (int start = 0; start < shown.size();) {
        auto colourAt = [&](int i) {
            if (i < coloured.blueLength)
                return QColor(Qt::blue);
            if (i >= coloured.redStart && i < redEnd)
                return QColor(Qt::red);
            return textColour;
        };
        const QColor colour = colourAt(start);
        int end = start + 1;
        while (end < shown.size() && colourAt(end) == colour)
            ++end;
        const QString part = shown.mid(start, end - start);
        painter.setPen(colour);
        // The right edge stays at kTitleLeft + available for each run, while x moves on by the
        // width of the part just drawn.
        painter.drawText(QRect(x, 0, kTitleLeft + available - x, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, part);
        x += metrics.horizontalAdvance(part);
        start = end;
    }
}

// --- Previews ----------------------------------------------------------

void PopupClipRowView::setUpImagePreview(const QImage& image)
{
    if (!isShowImgPreview)
        return;
    if (!m_popover)
        m_popover = std::make_unique<PopupFrame>();
    // The card itself is made when it is first shown: a menu of many rows
    // opens without making hundreds of cards.
    m_previewImage = image;
    // Without a card, the next showing builds one from the new picture; a card that stayed would
    // keep the old one.
    m_card = nullptr;
}

// Needs m_popover to exist, which its caller checks. The picture is set before buildView(), and
// the size is asked for only after it.
void PopupClipRowView::makeImageCard()
{
    auto* card = new LinkPreviewCard(m_services ? m_services->linkPreviews : nullptr);
    card->img = m_previewImage;
    card->buildView();
    m_popover->setContentWidget(card);
    m_popover->contentSize = card->sizeHint();
    m_card = card;
}

// Unlike the picture's card, this one is built at once, but its page is not loaded until
// showLinkPreviewIfHovered(). The link is taken from m_title, so the title has to be set first.
void PopupClipRowView::setUpURLPreview()
{
    if (!isShowURLPreview)
        return;
    if (!m_popover)
        m_popover = std::make_unique<PopupFrame>();
    auto* card = new LinkPreviewCard(m_services ? m_services->linkPreviews : nullptr);
    card->urlStr = m_title;
    card->buildView();
    m_popover->setContentWidget(card);
    m_popover->contentSize = card->sizeHint();
    m_card = card;
    // The card grows as the page's preview and pictures come.
    QPointer<PopupClipRowView> guard(this);
    connect(card, &LinkPreviewCard::contentChanged, this, [guard] {
        // Showing the popover again places it for the card's new size. It is left alone once it
        // has closed or the pointer has left, so late content cannot reopen it.
        if (guard && guard->m_popover && guard->m_popover->isShown() && guard->isSelected)
            guard->m_popover->showRelativeTo(guard, Qt::LeftEdge);
    });
}

void PopupClipRowView::closePopover()
{
    if (m_popover && m_popover->isShown())
        m_popover->close();
}

// Runs after a delay that nothing cancels, so it checks again that the row is still selected and
// that the pointer is really over it.
void PopupClipRowView::showImagePreviewIfHovered()
{
    if (!isSelected || !rect().contains(mapFromGlobal(QCursor::pos())) || !m_popover)
        return;
    if (!m_card)
        makeImageCard();
    m_popover->showRelativeTo(this, Qt::LeftEdge);
}

void PopupClipRowView::showLinkPreviewIfHovered()
{
    if (!isSelected || !rect().contains(mapFromGlobal(QCursor::pos())) || !m_popover || !m_card)
        return;
    // Only the clip the pointer rests on is fetched.
    m_card->loadLinkPreview();
    m_popover->showRelativeTo(this, Qt::LeftEdge);
}

// --- The pointer -------------------------------------------------------

void PopupClipRowView::detachSubmenu()
{
    if (!m_item)
        return;
    if (QMenu* submenu = m_item->menu()) {
        submenu->clear();
        m_item->setMenu(nullptr);
        // Deleted later, not at once, because the submenu may still be handling an event. It is
        // detached first, so the item no longer points to it in the meantime.
        submenu->deleteLater();
    }
}

void PopupClipRowView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Asks the system which keys are down now, because a modifier may have changed without this
    // application getting a key event.
    mouseEntered(QGuiApplication::queryKeyboardModifiers());
}

void PopupClipRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

// Only a modifier held alone counts here. Shift removes the submenu and waits to show a preview,
// Meta opens the actions, and anything else just removes a submenu left from before.
void PopupClipRowView::mouseEntered(Qt::KeyboardModifiers modifiers)
{
    isSelected = true;
    setHighlighted(true);
    const Qt::KeyboardModifiers pressed = pressedModifiers(modifiers);
    if (pressed == Qt::ShiftModifier) {
        detachSubmenu();
        QPointer<PopupClipRowView> guard(this);
        // Text rows share the picture's popover and its switch; only link rows use the link card.
        if ((menuType == TextRow || menuType == ImageRow) && isShowImgPreview) {
            Dispatch::mainAfter(kPreviewDelay, this, [guard] {
                if (guard)
                    guard->showImagePreviewIfHovered();
            });
        } else if (menuType == LinkRow && isShowURLPreview) {
            Dispatch::mainAfter(kPreviewDelay, this, [guard] {
                if (guard)
                    guard->showLinkPreviewIfHovered();
            });
        }
    } else if (pressed == Qt::MetaModifier) {
        rightMousePressed();
    } else {
        detachSubmenu();
    }
}

void PopupClipRowView::mouseExited()
{
    // This also turns a preview still waiting for its delay into a no-op.
    isSelected = false;
    setHighlighted(false);
    closePopover();
}

void PopupClipRowView::mousePressEvent(QMouseEvent* event)
{
    // Accepted for each button, so the press does not go on to the parent menu; a middle click
    // does nothing.
    event->accept();
    const Qt::KeyboardModifiers pressed = pressedModifiers(event->modifiers());
    if (event->button() == Qt::RightButton ||
        (event->button() == Qt::LeftButton && pressed == Qt::MetaModifier)) {
        rightMousePressed();
        return;
    }
    if (event->button() == Qt::LeftButton)
        mousePressed(event->modifiers());
}

void PopupClipRowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release passed on to the parent QMenu could trigger the row's action on top of what the
    // press has done.
    event->accept();
}

void PopupClipRowView::mousePressed(Qt::KeyboardModifiers modifiers)
{
    isSelected = false;
    closePopover();
    // Held by a guarded pointer and tested after the menus have closed, in case closing them
    // destroys the item.
    QPointer<PopupClipRow> item = m_item;
    closeOpenMenus();
    if (!item || !m_services)
        return;
    ClipMenuHooks& hooks = m_services->hooks;
    const Qt::KeyboardModifiers pressed = pressedModifiers(modifiers);
    // Shift on a text or picture row matches none of the special cases and pastes like a plain
    // click. On a link row it never pastes, even when the link is not a web one.
    if (pressed == Qt::ShiftModifier && menuType == LinkRow) {
        // Only the clip's own link, and only a web one.
        const QUrl url = webURLFromText(item->linkText.trimmed());
        if (url.isValid())
            m_services->desktopApps.openUrl(url);
        return;
    }
    // A clip without a creation date cannot be looked up in the manager, so the click falls
    // through to the ordinary paste.
    if (pressed == Qt::AltModifier && item->createdDate) {
        if (hooks.openClipInManager)
            hooks.openClipInManager(item->clipSetName, *item->createdDate);
        return;
    }
    if (pressed == Qt::ControlModifier) {
        // The clip's whole text, not the shortened title; a text of
        // megabytes is read and decoded on a worker first.
        auto paste = hooks.pastePlainText;
        if (!paste)
            return;
        const QString title = m_title;
        auto pasteText = [paste, title](const QString& fullText) {
            // The row's title stands in when there is no text, for example when the clip was
            // deleted from the store before the worker read it.
            const QString text = fullText.isEmpty() ? title : fullText;
            if (!text.isEmpty())
                paste(text);
        };
        // The worker is used only for a dropped text of a stored clip and when a reader can be
        // opened. Otherwise the item supplies its text directly.
        if (item->content() && item->content()->textDropped && item->clipId > 0 &&
            m_services->openReader) {
            const bool showPassword =
                m_services->settings.boolForKey(DefaultsKey::ShowPasswordClip);
            ClipReadOnWorker::read<QString>(
                m_services->openReader, item->clipId,
                [showPassword](const std::optional<Clip>& stored) {
                    if (!stored)
                        return QString();
                    // Read under the same password setting as the row, so a concealed clip still
                    // gives its mask here.
                    return PopupClipRowContent::read(*stored, stored->clipDictionary(),
                                                     showPassword)
                        .plainText()
                        .value_or(QString());
                },
                std::function<void(const QString&)>(pasteText));
            return;
        }
        pasteText(item->plainText());
        return;
    }
    if (item->category && hooks.pasteClipFromMenu) {
        // An empty dictionary means the data could not be had, and nothing is pasted.
        const ClipDictionary dictionary = item->clipDictionary();
        if (!dictionary.isEmpty())
            hooks.pasteClipFromMenu(dictionary, *item->category);
    }
}

void PopupClipRowView::rightMousePressed()
{
    closePopover();
    // A submenu already attached is kept as it is; detachSubmenu() has to run before a new one can
    // be built.
    if (!m_item || m_item->menu())
        return;
    auto* parentMenu = qobject_cast<QMenu*>(parentWidget());
    auto* submenu = new SubMenu(QString(), parentMenu);
    ClipActionTarget& target = menuActionHelper;
    // The target is a member used for each opening, so readers set for an earlier submenu are
    // cleared first.
    target = ClipActionTarget();
    // A picture's data is read when an action needs it, not to open the
    // menu.
    const bool picture = menuType == ImageRow;
    if (picture) {
        ClipReader* clips = m_services ? m_services->clips : nullptr;
        const qint64 id = m_item->clipId;
        // Copied into the reader with the id, so the action does not depend on the row still
        // existing. The ClipReader itself is held by plain pointer and has to outlive the target.
        const std::optional<ClipDictionary> kept = m_item->clipDict;
        target.readClipDict = [clips, id, kept] {
            // Data kept with the row is used first, then the store; a clip that is in neither
            // gives an empty dictionary.
            if (kept)
                return *kept;
            const std::optional<Clip> stored = clips && id > 0 ? clips->clip(id) : std::nullopt;
            return stored ? stored->clipDictionary() : ClipDictionary();
        };
    }
    // Decides between copying the text now and leaving a reader for it. A reader whose item has
    // gone returns an empty result.
    const bool textDropped = m_item->content() && m_item->content()->textDropped;
    if (!picture && textDropped) {
        // A text of megabytes is not read to open the menu: the action that
        // needs it reads it, on a worker.
        target.readClipDict = [item = QPointer<PopupClipRow>(m_item)] {
            return item ? item->clipDictionary() : ClipDictionary();
        };
        // Added beside the direct reader, which stays as the way for a clip that has no id or no
        // reader to open.
        if (m_services && m_services->openReader && m_item->clipId > 0)
            target.readClipDictOnWorker =
                ClipReadOnWorker::dataReader(m_services->openReader, m_item->clipId);
    } else if (!picture) {
        target.clipDict = m_item->clipDictionary();
    }
    if (textDropped) {
        // A text of megabytes is read by the action that needs it.
        target.readClipAttr = [item = QPointer<PopupClipRow>(m_item)] {
            return item ? item->plainText() : QString();
        };
    } else {
        target.clipAttr = m_item->plainText();
    }
    // The clip's own set: "Move To Clip Set" must not offer the set the clip
    // is in, and the store finds the clip to move in that set.
    target.clipSetName = m_item->clipSetName;
    // The current time fills in for a missing date, so this field alone does not prove that the
    // clip has one.
    target.clipCreatedDate = m_item->createdDate.value_or(QDateTime::currentDateTime());
    target.clipCategory = m_item->category.value_or(QString());
    // The actions work on the whole picture, decoded when one needs it.
    if (picture)
        target.readMainImage = [read = target.readClipDict] { return Clip::image(read()); };
    if (m_services && m_services->hooks.buildActionMenu)
        m_services->hooks.buildActionMenu(submenu, target);
    // Added after the hook has run, so Delete comes below the actions it put in.
    QAction* remove = submenu->addAction(QStringLiteral("Delete"));
    QPointer<PopupClipRowView> guard(this);
    connect(remove, &QAction::triggered, this, [guard] {
        if (guard)
            guard->deleteClicked();
    });
    // paintEvent() draws the inactive highlight while the submenu is open, so the row is repainted
    // once it closes.
    connect(submenu, &SubMenu::menuClosed, this, [guard] {
        if (guard)
            guard->update();
    });
    m_item->setMenu(submenu);
    // The open menu shows the new submenu at once.
    if (parentMenu && parentMenu->isVisible())
        parentMenu->setActiveAction(m_item);
}

// Works whether the submenu is new or already attached, since rightMousePressed() leaves an
// existing one in place. Without an item there is no menu to highlight.
void PopupClipRowView::openActionMenuFromKeyboard()
{
    rightMousePressed();
    if (m_item && m_item->menu())
        AccessibleClipRow::highlightFirstItem(m_item->menu());
}

void PopupClipRowView::deleteClicked()
{
    if (!m_services)
        return;
    ClipWriter* store = m_services->store;
    const QPointer<PopupClipRow> item = m_item;
    // A clip can be deleted by its id, its creation date or its hash key, where 0 means none. The
    // warning appears only when all three are missing or there is no item or store.
    if (!item || !store || (!item->createdDate && item->hashKey == 0 && item->clipId == 0)) {
        m_services->alert.showWarning(QStringLiteral("Error"),
                                      QStringLiteral("There is something wrong. Cannot delete "
                                                     "this item."));
        return;
    }
    // The id is used first, then the date. The hash key comes last and is the only one that needs
    // the clip set's name as well.
    if (item->clipId != 0)
        store->deleteClip(item->clipId, true);
    else if (item->createdDate)
        store->deleteClip(*item->createdDate, true);
    else
        store->removeClipByHashKey(item->hashKey, item->clipSetName);
    closeOpenMenus();
    // Sent after the deletion, so a manager that reloads on it reads the store without the clip.
    Q_EMIT m_services->guiUpdates.clipManagerReload();
}

// Prefers the id to the date, as deleting does, but a clip with neither is passed over without a
// warning.
void PopupClipRowView::copyToFavoritesClicked()
{
    if (!m_services || !m_services->store || !m_item)
        return;
    if (m_item->clipId != 0)
        m_services->store->moveClipToFavorites(m_item->clipId);
    else if (m_item->createdDate)
        m_services->store->moveClipToFavorites(*m_item->createdDate);
}

void PopupClipRowView::openInTextEditClicked()
{
    if (!m_services || !m_item || !m_services->hooks.openInTextEdit)
        return;
    // A row without a text source, such as one made from a link alone, opens its title instead.
    const QString text = m_item->clipAttr ? m_item->plainText() : m_title;
    m_services->hooks.openInTextEdit(text);
}

// Makes the same call as an Alt click. The hook finds the clip by set name and creation date, so a
// clip without a date does nothing here.
void PopupClipRowView::openInClipManagerClicked()
{
    if (!m_services || !m_item || !m_item->createdDate || !m_services->hooks.openClipInManager)
        return;
    m_services->hooks.openClipInManager(m_item->clipSetName, *m_item->createdDate);
}
