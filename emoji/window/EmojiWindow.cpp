/*
 * Builds the picker window and runs what a press on an emoji sets off. The grid shows the
 * database's sections or, while m_filteredEmoji is set, one unnamed section of matches;
 * reloadData() makes that choice. Typed text goes through the view model, which answers within the
 * call by a signal to setFilteredEmoji(). A press reaches emojiPressed() from the grid, also when
 * it first closed the popover, and leads to the footer, the popover or pickEmoji(). Footer and
 * pick run later from the event loop, so they work on a persistent index or a copy.
 */
#include "emoji/window/EmojiWindow.h"

#include "emoji/database/BuiltinEmojiDatabase.h"
#include "emoji/database/FrequentEmojiDB.h"
#include "emoji/window/EmojiCategoryBar.h"
#include "emoji/window/EmojiGlyphCache.h"
#include "emoji/window/EmojiGridModel.h"
#include "emoji/window/EmojiGridView.h"
#include "emoji/window/SkinTonePopup.h"
#include "foundation/accessibility/MatchCountNotice.h"
#include "foundation/controls/SearchField.h"
#include "foundation/controls/SearchFieldChrome.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/FocusReturn.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Alert.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFooterGlyphPixelSize = 24;

} // namespace

// The parts come before configureCollectionView(), whose first reload uses the grid, its model and
// the popover. Without the table file the database and the view model stay null, and the grid has
// no sections.
EmojiWindow::EmojiWindow(const EmojiPickerServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_services(services)
{
    setObjectName(QStringLiteral("EmojiWindow"));
    setWindowTitle(tr("Emoji"));
    closeOnKeys(this, ClosingKeys::CtrlW);

    // The database and the view model first: the grid shows what they hold.
    if (QFile::exists(m_services.tablePath)) {
        // The view model keeps a reference to the database: it is made second and, as the later
        // member, destroyed first.
        m_database =
            std::make_unique<BuiltinEmojiDatabase>(m_services.tablePath, m_services.frequentEmoji);
        m_viewModel = std::make_unique<EmojiPickerViewModel>(*m_database);
    } else {
        qWarning("Missing emoji.csv in EmojiPickerUI bundle");
    }

    customSearchField = new SearchField(this);
    customSearchField->setObjectName(QStringLiteral("customSearchField"));
    customSearchField->setPlaceholderText(tr("Search"));
    customSearchField->setAccessibleName(tr("Search emoji"));
    connect(customSearchField, &QLineEdit::textChanged, this, &EmojiWindow::fieldTextChanged);
    // A screen reader hears how many emoji the search finds.
    auto* matches = new MatchCountNotice(
        QStringLiteral("emoji"), QStringLiteral("emoji"),
        [this] {
            // -1 stands for no search at all, so 0 is left to mean a search without a match.
            return customSearchField->text().isEmpty() || !m_filteredEmoji
                       ? -1
                       : int(m_filteredEmoji->size());
        },
        this);
    matches->setObjectName(QStringLiteral("EmojiMatches"));
    // Connected after fieldTextChanged(): Qt calls slots in the order of connection, so
    // m_filteredEmoji already belongs to the new text when the matches are counted.
    connect(customSearchField, &QLineEdit::textChanged, matches, &MatchCountNotice::searchChanged);
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoRaise(true);
    // In the Tab order after the search field; a click takes no keyboard.
    closeButton->setFocusPolicy(Qt::TabFocus);
    closeButton->setText(QStringLiteral("\u2715"));
    closeButton->setToolTip(tr("Close"));
    closeButton->setAccessibleName(tr("Close"));
    connect(closeButton, &QToolButton::clicked, this, &EmojiWindow::closeBtnClicked);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 6, 2);
    top->addWidget(customSearchField);
    top->addStretch();
    top->addWidget(closeButton);

    collectionView = new EmojiGridView(this);
    collectionView->setObjectName(QStringLiteral("collectionView"));
    // Down from the search goes into the grid, on its first emoji (the
    // first match) unless one is highlighted, as Tab does.
    connect(customSearchField, &SearchField::downPressed, collectionView,
            [this] { collectionView->setFocus(Qt::TabFocusReason); });
    gridModel = new EmojiGridModel(this);

    categoryBar = new EmojiCategoryBar(this);
    categoryBar->setObjectName(QStringLiteral("categoryBar"));
    connect(categoryBar, &EmojiCategoryBar::toolBarItemTapped, this, &EmojiWindow::selectCategory);

    emojiTxt = new QLabel(this);
    emojiTxt->setObjectName(QStringLiteral("emojiTxt"));
    emojiTxt->setFont(EmojiGlyphCache::emojiFont(kFooterGlyphPixelSize));
    emojiTxt->setFixedWidth(40);
    emojiTxt->setAlignment(Qt::AlignCenter);
    vLine = new QFrame(this);
    vLine->setObjectName(QStringLiteral("vLine"));
    vLine->setFrameShape(QFrame::VLine);
    vLine->setFrameShadow(QFrame::Sunken);
    vLine->hide();
    emojiInfo = new QLabel(this);
    emojiInfo->setObjectName(QStringLiteral("emojiInfo"));
    emojiInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* footerFrame = new QWidget(this);
    footerFrame->setFixedHeight(40);
    auto* footer = new QHBoxLayout(footerFrame);
    footer->setContentsMargins(8, 2, 8, 4);
    footer->addWidget(emojiTxt);
    footer->addWidget(vLine);
    footer->addWidget(emojiInfo, 1);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(collectionView, 1);
    layout->addWidget(categoryBar);
    layout->addWidget(separator);
    layout->addWidget(footerFrame);

    popover = new SkinTonePopup(this);
    connect(popover, &SkinTonePopup::pressedOutside, this, &EmojiWindow::popoverPressedOutside);
    connect(popover, &SkinTonePopup::picked, this, [this](const Emoji& emoji) {
        // A variant pick closes the popover and never shows the notice.
        closePopover();
        pickEmoji(emoji, false);
    });

    configureCollectionView();
    resize(collectionView->sizeHint().width(), 470);
}

// Defined here, where BuiltinEmojiDatabase is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
EmojiWindow::~EmojiWindow() = default;

void EmojiWindow::configureCollectionView()
{
    collectionView->setModel(gridModel);
    connect(collectionView, &EmojiGridView::emojiPressed, this, &EmojiWindow::emojiPressed);
    // A scroll closes the popover of the cell clicked last; the category
    // bar's mark stays.
    connect(collectionView, &EmojiGridView::scrolled, this, &EmojiWindow::closePopover);
    if (m_viewModel) {
        connect(m_viewModel.get(), &EmojiPickerViewModel::filteredEmojiPublished, this,
                &EmojiWindow::setFilteredEmoji);
        setFilteredEmoji(m_viewModel->filteredEmoji());
    }
    reloadData();
}

// Rebuilds the whole grid. An empty result still gives one section, with no emoji in it; no result
// and no database give none. The selection goes with the old cells, while the footer keeps naming
// the emoji clicked last.
void EmojiWindow::reloadData()
{
    QList<EmojiGridModel::Section> sections;
    if (m_filteredEmoji) {
        sections.append({QString(), *m_filteredEmoji});
    } else if (m_database) {
        for (const QString& name : m_database->categories())
            sections.append({name, m_database->emojisInCategory(name)});
    }
    // The cells are made afresh: what was clicked is no longer there.
    closePopover();
    collectionView->setShowSectionHeaders(showSectionHeaders);
    gridModel->setSections(std::move(sections));
    selectedItem = QPersistentModelIndex();
    collectionView->setSelectedIndex(QModelIndex());
}

void EmojiWindow::setFilteredEmoji(const std::optional<QList<Emoji>>& emoji)
{
    // The first comparison makes sure that both or neither hold a list before either is
    // dereferenced. No result and an empty list count as different: the first shows the sections,
    // the second an empty grid.
    const bool same =
        m_filteredEmoji.has_value() == emoji.has_value() && (!emoji || *m_filteredEmoji == *emoji);
    m_filteredEmoji = emoji;
    if (!same)
        reloadData();
}

void EmojiWindow::showWindow()
{
    show();
    raise();
    activateWindow();
    // The top first: the first slot's section may not exist.
    collectionView->verticalScrollBar()->setValue(0);
    selectCategory(1);
}

void EmojiWindow::resetSearchField()
{
    // Folding an open field first lets the last toggle unfold it from either state; one toggle
    // alone would fold an open field.
    if (!customSearchField->isCollapsed())
        customSearchField->toggleCollapse();
    SearchFieldChrome* cell = customSearchField->cell();
    cell->clickCancelButton();
    cell->colorStatus = customSearchField->isCollapsed();
    customSearchField->toggleCollapse();
}

void EmojiWindow::setCategoryImages()
{
    categoryBar->setCategoryImages();
}

// Ends a search first, because a section is scrolled to only while no result is set. The bar gets
// the tap even if the slot's section does not exist.
void EmojiWindow::selectCategory(int tag)
{
    setCategoryImages();
    if (!customSearchField->text().isEmpty()) {
        showSectionHeaders = true;
        setFilteredEmoji(std::nullopt);
        reloadData();
        SearchFieldChrome* cell = customSearchField->cell();
        cell->clickCancelButton();
        cell->colorStatus = customSearchField->isCollapsed();
        customSearchField->toggleCollapse();
    }
    // The slot finds its section by name, wherever that section stands.
    const QString section = EmojiCategoryBar::sectionOfSlot(tag);
    if (!section.isEmpty() && !m_filteredEmoji && m_database) {
        // reloadData() adds the sections in the order of categories(), so the position in that
        // list is also the section's number in the grid. A name not in the list gives -1 and no
        // scroll.
        const qsizetype index = m_database->categories().indexOf(section);
        if (index >= 0)
            collectionView->scrollToSection(int(index));
    }
    categoryBar->applyTap(tag);
}

void EmojiWindow::closeBtnClicked()
{
    close();
}

void EmojiWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the picker, as the close button does (the skin-tone
    // pop-up takes its own Escape first).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeBtnClicked();
        return;
    }
    // Return presses the close button that has the keyboard, as Space does
    // (a tool button takes only Space itself).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        closeButton->hasFocus()) {
        event->accept();
        closeButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EmojiWindow::fieldTextChanged(const QString& text)
{
    if (!text.isEmpty()) {
        // Set before the search, since reloadData() reads it. Going from no result to a result
        // always counts as a change, so a reload follows and applies it.
        showSectionHeaders = false;
        if (m_viewModel)
            m_viewModel->setSearchTerm(text);
        else
            setFilteredEmoji(QList<Emoji>());
        return;
    }
    // The view model is not told and keeps its last term. The same term typed again still brings
    // its result, because setSearchTerm() publishes each time.
    showSectionHeaders = true;
    setFilteredEmoji(std::nullopt);
    reloadData();
}

// One click on an emoji with tones toggles its popover, one on any emoji updates the footer, two
// pick it, and further ones pick nothing. When a slow second click falls on the cell of the open
// popover, the popover has closed itself and m_closedByPress names that cell, so it stays shut
// instead of opening again at once.
void EmojiWindow::emojiPressed(const QModelIndex& index, int clickCount)
{
    const Emoji* emoji = gridModel->emojiAt(index);
    if (!emoji)
        return;
    collectionView->setSelectedIndex(index);
    if (!emoji->skinToneVariants.isEmpty()) {
        // The press that closed this cell's popover only closes it.
        const bool closing = QModelIndex(m_closedByPress) == index;
        if (clickCount == 1 && !closing)
            togglePopover(index);
        else
            closePopover();
    }
    // Persistent because the footer is updated from the event loop, and the grid may be rebuilt
    // before that.
    const QPersistentModelIndex cell(index);
    if (clickCount == 1)
        QTimer::singleShot(0, this, [this, cell] { emojiClicked(cell); });
    else if (clickCount == 2)
        emojiDoubleClicked(cell);
}

// The index must hold an emoji, as emojiPressed() has checked: the pointer is used without a test.
// m_popoverIndex keeps its cell after the popover closes, so it counts only while the popover is
// visible.
void EmojiWindow::togglePopover(const QModelIndex& index)
{
    if (popover->isVisible() && QModelIndex(m_popoverIndex) == index) {
        closePopover();
        return;
    }
    const Emoji* emoji = gridModel->emojiAt(index);
    const QRect cell = collectionView->visualRect(index);
    const QPoint origin = collectionView->viewport()->mapToGlobal(cell.topLeft());
    m_popoverIndex = index;
    popover->showForEmoji(*emoji, QRect(origin, cell.size()));
}

void EmojiWindow::popoverPressedOutside(const QPoint& globalPoint, quint64 timestamp)
{
    // The pop-up takes the mouse while it is open: a press on the grid that
    // closed it (the second half of a double click, or a click on the cell
    // again) still counts there.
    QWidget* viewport = collectionView->viewport();
    const QPoint point = viewport->mapFromGlobal(globalPoint);
    if (!isVisible() || !viewport->rect().contains(point))
        return;
    // The popover is closed by now, but m_popoverIndex still names its cell. The mark holds just
    // for the pressAt() call; left set, it would keep the next ordinary click on that cell from
    // opening the popover.
    m_closedByPress = m_popoverIndex;
    collectionView->pressAt(point, timestamp, false);
    m_closedByPress = QPersistentModelIndex();
}

void EmojiWindow::closePopover()
{
    if (popover && popover->isVisible())
        popover->close();
}

// When no emoji is found for the index, the footer is blanked rather than left on the old one.
void EmojiWindow::emojiClicked(const QModelIndex& index)
{
    const Emoji* emoji = gridModel->emojiAt(index);
    vLine->show();
    emojiTxt->setText(emoji ? EmojiGlyphCache::drawable(emoji->string) : QString());
    emojiInfo->setText(emoji ? emoji->metadata : QString());
    selectedItem = index;
}

void EmojiWindow::emojiDoubleClicked(const QModelIndex& index)
{
    const Emoji* emoji = gridModel->emojiAt(index);
    // Copied by value: the pointer comes from the grid model, whose sections may be replaced
    // before the timer fires.
    const Emoji picked = emoji ? *emoji : Emoji();
    QTimer::singleShot(0, this, [this, picked] { pickEmoji(picked, true); });
}

// The emoji is captured by value, as the caller's reference may be gone when the lambda runs. The
// pick is recorded before the refresh, so the store the database was given already has it, and it
// is recorded whatever the outcome of the paste.
void EmojiWindow::pickEmoji(const Emoji& emoji, bool showNotice)
{
    if (!m_services.pasteEmoji)
        return;
    // The picker has the focus; the emoji goes to the application before it
    // once that has the focus again.
    pasteWhenFocusIsBack(m_services.desktopApps, this, [this, emoji, showNotice] {
        const Clipboard::EmojiPaste outcome = m_services.pasteEmoji(emoji.string);
        if (m_services.frequentEmoji)
            m_services.frequentEmoji->add(emoji.string, emoji.metadata);
        refreshFrequentlyUsed();
        Q_EMIT emojiPicked(emoji.string, outcome);
        // After the paste, so the notice never takes it; and only when the
        // emoji did become clip 0.
        if (showNotice && outcome == Clipboard::EmojiPaste::LeftAsClip)
            showFirstUseNotice();
    });
}

// While a result is shown, only the database is brought up to date; the grid shows the change when
// the search ends and reloadData() reads the sections again.
void EmojiWindow::refreshFrequentlyUsed()
{
    if (!m_database)
        return;
    m_database->addFrequentlyUsed();
    // Read before the reload refills the grid and set again after it; Qt keeps the value within
    // the bar's new range.
    const int scroll = collectionView->verticalScrollBar()->value();
    if (!m_filteredEmoji)
        reloadData();
    collectionView->verticalScrollBar()->setValue(scroll);
}

// Nothing here remembers an earlier showing; the suppression key and title in the request are
// there for that.
void EmojiWindow::showFirstUseNotice()
{
    AlertRequest notice;
    notice.messageText = QStringLiteral("Tessarine");
    notice.informativeText = QStringLiteral("Copied to clip 0.");
    notice.style = AlertStyle::Warning;
    notice.buttons = {QStringLiteral("OK")};
    notice.suppressionKey = DefaultsKey::FirstTimeOnly;
    notice.suppressionTitle = kNoticeSuppressionTitle;
    notice.window = this;
    m_services.alert.run(notice);
}
