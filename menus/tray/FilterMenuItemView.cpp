#include "menus/tray/FilterMenuItemView.h"

#include "app/tray/MenuTags.h"
#include "foundation/accessibility/MatchCountNotice.h"
#include "foundation/accessibility/NamedClearButton.h"
#include "menus/rows/TrayClipRow.h"
#include "menus/tray/TrayClipMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>

FilterMenuItemView::FilterMenuItemView(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_frameSize(frame.size())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_queryField = new QLineEdit(this);
    m_queryField->setObjectName(QStringLiteral("queryField"));
    m_queryField->setPlaceholderText(QString::fromLatin1(kPlaceholder));
    // A screen reader names the field by its placeholder.
    m_queryField->setAccessibleName(QString::fromLatin1(kPlaceholder));
    QFont fieldFont = m_queryField->font();
    fieldFont.setPointSizeF(10);
    m_queryField->setFont(fieldFont);
    QPalette colours = m_queryField->palette();
    colours.setColor(QPalette::PlaceholderText, QColor(Qt::lightGray).darker(115));
    m_queryField->setPalette(colours);
    m_queryField->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 2, 15, 2);
    layout->setSpacing(0);
    layout->addWidget(m_queryField);

    // Holds the row's title; not part of the layout.
    m_titleField = new QLabel(this);
    m_titleField->hide();
    m_matches = new MatchCountNotice(
        QStringLiteral("clip"), QStringLiteral("clips"), [this] { return matchingClips(); }, this);
    m_matches->setObjectName(QStringLiteral("matchesNotice"));

    connect(m_queryField, &QLineEdit::textChanged, this, &FilterMenuItemView::filterTextChanged);
}

FilterMenuItemView::~FilterMenuItemView() = default;

QSize FilterMenuItemView::sizeHint() const
{
    return QSize(m_frameSize.width(),
                 std::max(m_frameSize.height(), m_queryField->sizeHint().height() + 4));
}

QString FilterMenuItemView::title() const
{
    return m_titleField->text();
}

void FilterMenuItemView::setTitle(const QString& title)
{
    m_titleField->setText(title);
}

TrayClipMenu* FilterMenuItemView::clipSetPopupMenu()
{
    if (!m_menuLookedUp && parentWidget()) {
        m_menuLookedUp = true;
        m_clipSetPopupMenu = qobject_cast<TrayClipMenu*>(parentWidget());
    }
    return m_clipSetPopupMenu;
}

void FilterMenuItemView::filterTextChanged(const QString& text)
{
    if (text == m_filtered)
        return;
    m_filtered = text;
    TrayClipMenu* menu = clipSetPopupMenu();
    if (!menu)
        return;
    menu->filterItems(text);
    m_matches->searchChanged(text);
}

int FilterMenuItemView::matchingClips()
{
    TrayClipMenu* menu = clipSetPopupMenu();
    if (!menu || !menu->isVisible() || m_queryField->text().isEmpty())
        return -1;
    int clips = 0;
    for (QAction* item : menu->actions()) {
        if (qobject_cast<TrayClipRow*>(item) && menuTag(item) >= 0)
            ++clips;
    }
    return clips;
}

void FilterMenuItemView::setQuery(const QString& text)
{
    if (m_queryField->text() == text)
        return;
    m_queryField->setText(text);
}

void FilterMenuItemView::fireNotification()
{
    m_filtered = m_queryField->text();
    if (TrayClipMenu* menu = clipSetPopupMenu())
        menu->filterItems(m_filtered);
}

void FilterMenuItemView::takeFocus()
{
    m_gaveUpFocus = false;
    if (window() && isVisible())
        m_queryField->setFocus(Qt::PopupFocusReason);
}

void FilterMenuItemView::sayFieldHasKeyboard()
{
    if (!window() || !isVisible())
        return;
    m_queryField->setFocus(Qt::PopupFocusReason);
    // A menu that closed while no window of ours was active left the
    // keyboard with its hidden field, and giving it to the field again told
    // the bus nothing: the next opening said only the menu's name.
    if (m_queryField->hasFocus() && !m_focusTold) {
        m_focusTold = true;
        QAccessibleEvent focus(m_queryField, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void FilterMenuItemView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The clear button's icon is looked up in the desktop's icon theme: a
    // cost for the first menu shown, not for every menu made.
    enableNamedClearButton(m_queryField);
    m_gaveUpFocus = false;
    m_focusTold = false;
    QPointer<FilterMenuItemView> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (guard)
            guard->sayFieldHasKeyboard();
    });
}

bool FilterMenuItemView::eventFilter(QObject* watched, QEvent* event)
{
    // The toolkit tells the bus of the field's focus as it takes it.
    if (watched == m_queryField && event->type() == QEvent::FocusIn)
        m_focusTold = true;
    if (watched == m_queryField && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys for the menu while the field is empty (it has no text to move
        // in): Home and End go to the first and last row, Left and Right close
        // and open submenus; Super+Backspace deletes the highlighted row.
        const bool movesInText = key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                                 key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
        const bool forMenu =
            (movesInText && m_queryField->text().isEmpty()) ||
            (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::MetaModifier);
        if (forMenu && parentWidget()) {
            QApplication::sendEvent(parentWidget(), key);
            return true;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // The keyboard goes back to the menu; nothing is filtered.
            m_gaveUpFocus = true;
            if (QWidget* menu = parentWidget())
                menu->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

FilterMenuItem::FilterMenuItem(FilterMenuItemView* view, QObject* parent)
    : QWidgetAction(parent), m_view(view)
{
    setDefaultWidget(view);
    setEnabled(false);
    view->setEnabled(true);
}

bool FilterMenuItem::event(QEvent* event)
{
    const bool handled = QWidgetAction::event(event);
    // The item stays disabled for the menu; its field stays usable.
    if (event->type() == QEvent::ActionChanged && m_view)
        m_view->setEnabled(true);
    return handled;
}
