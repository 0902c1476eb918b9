/*
 * Builds the bottom row of the detail pane and turns its clicks into signals, leaving the work to
 * whoever connects to them. The badge switch keeps no state of its own choosing: its owner calls
 * setBadgeShown() to make icon and pressed look match.
 */
#include "clipmanager/detail/DetailToolbar.h"

#include "clipmanager/styles/ButtonStyles.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr int kIconSide = 16;
constexpr double kSaveTextScale = 14.0 / 13.0;

// Takes the bare file name: "help_icon" becomes ":/icons/clipmanager/help_icon.svg".
QIcon icon(const char* name)
{
    return QIcon(QStringLiteral(":/icons/clipmanager/%1.svg").arg(QLatin1String(name)));
}

} // namespace

DetailToolbar::DetailToolbar(QWidget* parent)
    : QWidget(parent), m_switch(new SwitchToolButton(this)), m_save(new QToolButton(this)),
      m_help(new QToolButton(this)), m_decoration(new QLabel(this))
{
    const QSize side(kIconSide, kIconSide);

    m_switch->setObjectName(QStringLiteral("ClipInfoSwitch"));
    m_switch->setIconSize(side);
    m_switch->setToolTip(QStringLiteral("Clip information"));
    // The two picture buttons are named by their tool tips.
    m_switch->setAccessibleName(m_switch->toolTip());
    applyBlueButtonStyle(m_switch);
    // Gives the switch its first icon; until the owner shows a state it reads as off.
    setBadgeShown(false);
    connect(m_switch, &QToolButton::clicked, this, &DetailToolbar::toggleClipInfoPressed);

    m_save->setObjectName(QStringLiteral("SaveAsFile"));
    m_save->setText(tr("Save as File..."));
    m_save->setIcon(icon("save_data"));
    m_save->setIconSize(side);
    m_save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A touch larger than the window's other texts (14 to their 13 where
    // this toolbar was drawn first), whatever size the desktop gives them.
    QFont font = m_save->font();
    // A QFont has its size in points or in pixels, and the other one reads as -1. 13 pixels become
    // 14, and 10 points about 10.8.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * kSaveTextScale);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * kSaveTextScale));
    font.setWeight(QFont::Normal);
    m_save->setFont(font);
    applyBlueButtonStyle(m_save, QColor(Qt::darkGray));
    connect(m_save, &QToolButton::clicked, this, &DetailToolbar::saveClipToFilePressed);

    m_help->setObjectName(QStringLiteral("Help"));
    m_help->setIcon(icon("help_icon"));
    m_help->setIconSize(side);
    m_help->setFixedSize(side);
    m_help->setToolTip(QStringLiteral("Help"));
    m_help->setAccessibleName(m_help->toolTip());
    applyBlueButtonStyle(m_help);
    connect(m_help, &QToolButton::clicked, this, &DetailToolbar::openHelpPressed);

    m_decoration->setPixmap(icon("window_expand").pixmap(side));
    m_decoration->setFixedSize(side);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 6, 5);
    row->setSpacing(0);
    row->addWidget(m_switch);
    // This stretch and the one after the save button share the spare width equally, which keeps
    // that button midway between the switch and the help button.
    row->addStretch(1);
    row->addWidget(m_save);
    row->addStretch(1);
    row->addWidget(m_help);
    row->addSpacing(5);
    row->addWidget(m_decoration);
}

void DetailToolbar::setBadgeShown(bool shown)
{
    m_switch->setIcon(icon(shown ? "bottom_sidebar_open" : "bottom_sidebar"));
    // Keeps the icon's name readable on the button, next to the icon itself.
    m_switch->setProperty("imageName", shown ? QStringLiteral("bottom_sidebar_open")
                                             : QStringLiteral("bottom_sidebar"));
    // setChecked() does not emit clicked(), so showing a state is not reported as a press.
    m_switch->setChecked(shown);
}
