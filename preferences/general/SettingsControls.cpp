/*
 * Moves values between widgets and the settings store, blocking a button's, slider's or pop-up's
 * signals while it is set, so that no connected handler writes the value back.
 */
#include "preferences/general/SettingsControls.h"

#include "platform/core/Settings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

void storeState(Settings& settings, const QString& key, const QAbstractButton* button)
{
    settings.setBool(key, button->isChecked());
}

void showState(QAbstractButton* button, bool on)
{
    const QSignalBlocker quiet(button);
    button->setChecked(on);
}

void showBool(QAbstractButton* button, const Settings& settings, const QString& key)
{
    showState(button, settings.boolForKey(key));
}

void showValue(QAbstractSlider* slider, int value)
{
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

QString selectedTitle(const QComboBox* popUp)
{
    // The null string tells storeSelectedTitle to remove the key.
    return popUp->currentIndex() < 0 ? QString() : popUp->currentText();
}

void selectTitle(QComboBox* popUp, const QString& title)
{
    const QSignalBlocker quiet(popUp);
    // findText also gives -1 for an unknown title, so that clears the selection just as a null
    // title does.
    popUp->setCurrentIndex(title.isNull() ? -1 : popUp->findText(title, Qt::MatchExactly));
}

void storeSelectedTitle(Settings& settings, const QString& key, const QComboBox* popUp)
{
    const QString title = selectedTitle(popUp);
    if (title.isNull())
        settings.removeObject(key);
    else
        settings.setString(key, title);
}

void showEnabledLabel(QLabel* label, bool enabled)
{
    // Taken from the application and not from the label, whose own palette may still hold the grey
    // of an earlier call.
    const QPalette normal = QApplication::palette(label);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText,
                     normal.color(enabled ? QPalette::WindowText : QPalette::PlaceholderText));
    label->setPalette(colours);
}
