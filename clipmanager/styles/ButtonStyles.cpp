/*
 * Formats a style sheet string and sets it on the button, in place of any sheet set on it before;
 * a null button is left alone.
 */
#include "clipmanager/styles/ButtonStyles.h"

#include <QAbstractButton>

void applyBlueButtonStyle(QAbstractButton* button, const QColor& labelColour)
{
    if (!button)
        return;
    // name() gives the colour as #rrggbb, so pure red becomes "#ff0000" in both states and any
    // alpha is dropped.
    const QString normal = labelColour.isValid() ? labelColour.name() : QStringLiteral("white");
    const QString pressed =
        labelColour.isValid() ? labelColour.name() : QStringLiteral("rgb(128, 128, 128)");
    button->setStyleSheet(
        QStringLiteral("QAbstractButton { color: %1; background-color: transparent; border: none; "
                       "padding: 0px; margin: 0px; }"
                       "QAbstractButton:pressed { color: %2; background-color: white; }")
            .arg(normal, pressed));
}

// The background is the fractions below times 255, rounded: 53, 128 and 230.
void applyToggleButtonStyle(QAbstractButton* button)
{
    if (!button)
        return;
    // sRGB 0.207, 0.5, 0.9.
    button->setStyleSheet(QStringLiteral(
        "QAbstractButton { color: white; background-color: rgb(53, 128, 230); border: none; "
        "border-radius: 5px; padding: 0px; margin: 0px; }"
        "QAbstractButton:pressed { color: black; background-color: white; }"));
}
