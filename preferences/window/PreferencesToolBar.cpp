#include "preferences/window/PreferencesToolBar.h"

#include "preferences/window/PaneDescriptions.h"
#include "preferences/window/PaneIcons.h"

#include <QCursor>
#include <QHBoxLayout>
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
        button->setFocusPolicy(Qt::NoFocus);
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
    for (int other = 0; other < kButtonCount; ++other) {
        QToolButton* button = m_buttons[size_t(other)];
        paint(button, *paneDescription(other), other == index);
        forgetStalePointer(button);
    }
    m_selected = index;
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
