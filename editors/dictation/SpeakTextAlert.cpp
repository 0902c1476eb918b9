/*
 * Builds and runs the modal notice about dictation. showWindow() blocks in exec() until the dialog
 * is closed, and alertResult then tells whether OK closed it. The check box works apart from that:
 * each click goes straight to the settings, so the choice holds however the dialog ends.
 */
#include "editors/dictation/SpeakTextAlert.h"

#include "foundation/controls/WindowCloseKeys.h"
#include "foundation/utilities/WindowPlacement.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

SpeakTextAlert::SpeakTextAlert(Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_settings(settings)
{
    setObjectName(QStringLiteral("SpeakTextAlert"));
    setWindowTitle(QStringLiteral("Dictation"));
    closeOnKeys(this, ClosingKeys::CtrlW);
    setModal(true);

    auto* icon = new QLabel(this);
    QIcon microphone = QIcon::fromTheme(QStringLiteral("audio-input-microphone"));
    // A theme may lack the microphone icon; the style's information icon then takes its place.
    if (microphone.isNull())
        microphone = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(microphone.pixmap(48, 48));
    auto* title = new QLabel(QStringLiteral("<b>Dictate into the clip</b>"), this);
    auto* text = new QLabel(
        QStringLiteral("What you say into the microphone is written into the clip you are "
                       "editing in the clip manager, as you speak. Pause briefly between "
                       "sentences.\n\nPress the microphone button again to stop dictating."),
        this);
    text->setWordWrap(true);
    // With the width fixed, word wrap settles the label's height, and the dialog's fixed size
    // follows from that.
    text->setFixedWidth(380);
    m_checkBox = new QCheckBox(QStringLiteral("Don't show this message again"), this);
    // clicked, unlike toggled, is sent only when the user works the box, so setting it from code
    // writes no setting.
    connect(m_checkBox, &QCheckBox::clicked, this, &SpeakTextAlert::onCheckBoxAction);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SpeakTextAlert::okPressed);

    auto* heading = new QHBoxLayout;
    heading->addWidget(icon);
    heading->addWidget(title, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(text);
    layout->addWidget(m_checkBox);
    layout->addWidget(buttons);
    // As large as the text needs, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SpeakTextAlert::showWindow()
{
    // The size is settled before centring, which would otherwise work from an outdated one. The
    // window is shown, centred and raised before exec(), because nothing after that call runs
    // until the dialog is closed.
    adjustSize();
    show();
    centerOnScreen(this);
    raise();
    activateWindow();
    exec();
}

void SpeakTextAlert::okPressed()
{
    // Set before accept(), which ends the exec() that showWindow() is waiting in. Closing the
    // dialog another way leaves it false.
    alertResult = true;
    accept();
}

void SpeakTextAlert::onCheckBoxAction(bool checked)
{
    m_settings.setBool(QString(DefaultsKey::DontShowSpeech), checked);
    // Written out at once rather than left for a later save.
    m_settings.synchronize();
}
