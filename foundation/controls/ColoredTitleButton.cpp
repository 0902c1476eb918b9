/*
 * Carries the stored text colour into the button's palette, from which the title is drawn and
 * titleColor() reads.
 */
#include "foundation/controls/ColoredTitleButton.h"

#include "foundation/utilities/ColorHelpers.h"

#include <QPalette>

ColoredTitleButton::ColoredTitleButton(QWidget* parent) : ColoredTitleButton(QString(), parent) {}

ColoredTitleButton::ColoredTitleButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent), m_textColor(colorFromRGBA(0x444444FF))
{
    // Called from a constructor, this runs the class's own styleTitle(), not a subclass's
    // override.
    styleTitle();
}

void ColoredTitleButton::styleTitle()
{
    QPalette colours = palette();
    // The Disabled group is left alone, so a disabled button keeps its palette's title colour.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::ButtonText, m_textColor);
    setPalette(colours);
}

QColor ColoredTitleButton::titleColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}
