#include "preferences/window/PreferencesToolBar.h"

#include "preferences/window/PaneDescriptions.h"
#include "preferences/window/PaneIcons.h"

#include <QAccessible>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {

constexpr int kIconSize = 32;

void paint(QToolButton* button, const PaneDescription& pane, bool selected)
{
    button->setIcon(
        paneIcon(selected ? QString(pane.icon) + QStringLiteral("_on") : QString(pane.icon)));
    QPalette palette = button->palette();
    const QColor colour = selected ? selectedPaneColor() : otherPaneColor();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, missingPaneColor());
    palette.setColor(QPalette::Disabled, QPalette::WindowText, missingPaneColor());
    button->setPalette(palette);
}

} // namespace

PreferencesToolBar::PreferencesToolBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("toolBar"));
    setAccessibleName(QStringLiteral("Panes"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(2);
    for (int index = 0; index < kButtonCount; ++index) {
        const PaneDescription& pane = *paneDescription(index);
        auto* button = new QToolButton(this);
        button->setText(QString(pane.label));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setAutoRaise(true);
        // Only the selected pane's button is in the Tab order; a click
        // takes no keyboard away from the field being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        button->setMinimumWidth(64);
        button->setProperty("tag", index);
        paint(button, pane, false);
        connect(button, &QToolButton::pressed, this,
                [this, index] { Q_EMIT paneRequested(index); });
        layout->addWidget(button);
        m_buttons[size_t(index)] = button;
    }
    layout->addStretch(1);
}

PreferencesToolBar::~PreferencesToolBar() = default;

QToolButton* PreferencesToolBar::button(int index) const
{
    if (index < 0 || index >= kButtonCount)
        return nullptr;
    return m_buttons[size_t(index)];
}

void PreferencesToolBar::setPaneAvailable(int index, bool available)
{
    if (QToolButton* pane = button(index))
        pane->setEnabled(available);
}

void PreferencesToolBar::select(int index)
{
    const int previous = m_selected;
    QToolButton* focused = nullptr;
    for (int other = 0; other < kButtonCount; ++other) {
        QToolButton* button = m_buttons[size_t(other)];
        paint(button, *paneDescription(other), other == index);
        forgetStalePointer(button);
        button->setFocusPolicy(other == index ? Qt::TabFocus : Qt::NoFocus);
        if (button->hasFocus())
            focused = button;
    }
    m_selected = index;
    // A screen reader hears which page tab is selected now.
    for (const int changed : {previous, index}) {
        if (QToolButton* tab = button(changed);
            tab && previous != index && QAccessible::isActive()) {
            QAccessibleEvent selection(tab, QAccessible::Selection);
            QAccessible::updateAccessibility(&selection);
        }
    }
    // The keyboard on the strip moves with the selection.
    if (QToolButton* chosen = button(index); focused && chosen && focused != chosen)
        chosen->setFocus(Qt::TabFocusReason);
}

int PreferencesToolBar::neighbour(int steps, bool wrap) const
{
    const int direction = steps < 0 ? -1 : 1;
    int at = m_selected;
    for (int left = steps < 0 ? -steps : steps; left > 0;) {
        at += direction;
        if (wrap)
            at = (at + kButtonCount) % kButtonCount;
        if (at < 0 || at >= kButtonCount || at == m_selected)
            return -1;
        if (m_buttons[size_t(at)]->isEnabled())
            --left;
    }
    return at;
}

bool PreferencesToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !qobject_cast<QToolButton*>(watched))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    int target = -1;
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        target = neighbour(-1, false);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        target = neighbour(1, false);
        break;
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool first = key->key() == Qt::Key_Home;
        for (int step = 0; step < kButtonCount && target < 0; ++step) {
            const int index = first ? step : kButtonCount - 1 - step;
            if (m_buttons[size_t(index)]->isEnabled())
                target = index;
        }
        break;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
    // At either end the arrows stay where they are.
    if (target >= 0 && target != m_selected)
        Q_EMIT paneRequested(target);
    return true;
}

void PreferencesToolBar::forgetStalePointer(QToolButton* button)
{
    // A pane that brings a view of another kind (the About page's web view)
    // makes the toolkit replace the window's native window while the press
    // is under way: the button never hears of the release, nor of the
    // pointer leaving it, and would stay drawn pressed and hovered. The
    // buttons act on the press, so none needs to stay down, and only the one
    // under the pointer is drawn as hovered.
    button->setDown(false);
    if (button->underMouse() && !button->rect().contains(button->mapFromGlobal(QCursor::pos())))
        button->setAttribute(Qt::WA_UnderMouse, false);
    button->update();
}
