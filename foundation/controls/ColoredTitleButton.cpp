#include "foundation/controls/ColoredTitleButton.h"

#include "foundation/utilities/ColorHelpers.h"

#include <QPalette>

CPYDesignableButton::CPYDesignableButton(QWidget* parent) : CPYDesignableButton(QString(), parent)
{}

CPYDesignableButton::CPYDesignableButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent), m_textColor(colorFromRGBA(0x444444FF))
{
    styleTitle();
}

void CPYDesignableButton::styleTitle()
{
    QPalette colours = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::ButtonText, m_textColor);
    setPalette(colours);
}

QColor CPYDesignableButton::titleColor() const
{
    return palette().color(QPalette::Active, QPalette::ButtonText);
}
