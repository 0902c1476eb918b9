/*
 * Builds the controls for the clip menu and the emoji picker into layouts it is handed, and ties
 * them to keys in the settings store. A user's action runs from the control's signal to a handler
 * that stores the value and, for the width, also shows the preview. The refresh methods go the
 * other way, from store to control, without setting off the handlers. The slider and the text
 * field edit one stored width, so a change in either is copied to the other. The two radio buttons
 * write a pair of keys that are kept opposite.
 */
#include "preferences/general/MenuAndEmojiSettings.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/controls/RadioGroupFocus.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "preferences/controls/ClipWidthValidator.h"
#include "preferences/controls/MenuWidthPreview.h"
#include "preferences/general/GeneralPaneServices.h"
#include "preferences/general/GeneralTabs.h"
#include "preferences/general/SettingsControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

// The services are held by reference, so they must outlive this object. The controls are made
// without a parent and get one when their layout becomes part of a widget's layout.
MenuAndEmojiSettings::MenuAndEmojiSettings(const GeneralPaneServices& services,
                                           const GeneralTabs& tabs, QObject* parent)
    : QObject(parent), m_services(services), m_preview(std::make_unique<MenuWidthPreview>())
{
    using namespace DefaultsKey;
    auto* widthRow = new QHBoxLayout;
    m_maxWidthTxt = new QLineEdit;
    m_maxWidthTxt->setObjectName(QStringLiteral("maxWidthTxt"));
    // The field is the validator's parent and deletes it.
    m_maxWidthTxt->setValidator(new ClipWidthValidator(m_maxWidthTxt));
    m_maxWidthTxt->setMaximumWidth(70);
    m_maxWidthTxt->setToolTip(QStringLiteral("From %1 to %2").arg(kNarrowest).arg(kWidest));
    m_clipsWidthSlider = new QSlider(Qt::Horizontal);
    m_clipsWidthSlider->setObjectName(QStringLiteral("clipsWidthSlider"));
    m_clipsWidthSlider->setRange(kNarrowest, kWidest);
    m_clipsWidthSlider->setValue(kNarrowest);
    m_clipsWidthSlider->setMinimumWidth(240);
    widthRow->addWidget(m_clipsWidthSlider, 1);
    widthRow->addWidget(m_maxWidthTxt);
    // The row's label names both ways of setting the width.
    m_clipsWidthSlider->setAccessibleName(QStringLiteral("Clip menu width"));
    m_maxWidthTxt->setAccessibleName(QStringLiteral("Clip menu width"));
    auto* menuForm = new QFormLayout;
    menuForm->addRow(QStringLiteral("Clip menu width:"), widthRow);
    tabs.menu->addLayout(menuForm);
    m_menuAppearButton = new QCheckBox(QStringLiteral("Open hot-key menus at the mouse pointer"));
    m_menuAppearButton->setObjectName(QString(MenuLocation));
    m_clipSetColorizeBtn = new QCheckBox(QStringLiteral("Give each clip set its own colour"));
    m_clipSetColorizeBtn->setObjectName(QString(ClipSetColorize));
    tabs.menu->addWidget(m_menuAppearButton);
    tabs.menu->addWidget(m_clipSetColorizeBtn);

    auto* emojiForm = new QFormLayout;
    m_emojiTxt = new QLineEdit;
    m_emojiTxt->setObjectName(QStringLiteral("emojiTxt"));
    m_emojiTxt->setMaximumWidth(120);
    emojiForm->addRow(QStringLiteral("Type this to open the emoji picker:"), m_emojiTxt);
    tabs.emoji->addLayout(emojiForm);
    auto* pickBox = new QGroupBox(QStringLiteral("A picked emoji"));
    auto* pickColumn = new QVBoxLayout(pickBox);
    m_emojiZeroRadioBtn = new QRadioButton(QStringLiteral("is copied and becomes clip 0"));
    m_emojiZeroRadioBtn->setObjectName(QString(EmojiClipZero));
    m_emojiPasteRadioBtn = new QRadioButton(QStringLiteral("is pasted at once"));
    m_emojiPasteRadioBtn->setObjectName(QString(EmojiClipImmediately));
    pickColumn->addWidget(m_emojiZeroRadioBtn);
    pickColumn->addWidget(m_emojiPasteRadioBtn);
    // The group makes the buttons exclusive: ticking one unticks the other even while signals are
    // blocked, and the ticked one can't be unticked by itself.
    auto* pickGroup = new QButtonGroup(pickBox);
    pickGroup->addButton(m_emojiZeroRadioBtn);
    pickGroup->addButton(m_emojiPasteRadioBtn);
    tabToTickedButton(pickGroup);
    tabs.emoji->addWidget(pickBox);

    // Connected only after the range is set: setRange moves the slider from 0 to 290, and a
    // handler already in place would store 290 over the user's width.
    connect(m_clipsWidthSlider, &QSlider::valueChanged, this,
            &MenuAndEmojiSettings::changeClipsWidthClicked);
    connect(m_maxWidthTxt, &QLineEdit::editingFinished, this,
            &MenuAndEmojiSettings::clipsWidthEdited);
    // The buttons use clicked, which setChecked does not emit, so refreshing them stores nothing.
    connect(m_menuAppearButton, &QCheckBox::clicked, this, [this] {
        storeState(m_services.settings, DefaultsKey::MenuLocation, m_menuAppearButton);
    });
    connect(m_clipSetColorizeBtn, &QCheckBox::clicked, this, [this] {
        storeState(m_services.settings, DefaultsKey::ClipSetColorize, m_clipSetColorizeBtn);
        Q_EMIT m_services.guiUpdates.clipRowColoursChanged();
    });
    // textEdited comes from typing and not from setText, so the refresh can fill the field without
    // storing its text again.
    connect(m_emojiTxt, &QLineEdit::textEdited, this, &MenuAndEmojiSettings::emojiTextEdited);
    connect(m_emojiZeroRadioBtn, &QRadioButton::clicked, this,
            &MenuAndEmojiSettings::emojiPasteZeroBtnTapped);
    connect(m_emojiPasteRadioBtn, &QRadioButton::clicked, this,
            &MenuAndEmojiSettings::emojiPasteImmediatelyBtnTapped);
}

MenuAndEmojiSettings::~MenuAndEmojiSettings() = default;

void MenuAndEmojiSettings::askFocusAgain(QLineEdit* field)
{
    // Waits for the event loop, so that the focus is set after the handler and its focus changes
    // are over. The field is the timer's context: if it is destroyed first, the function does not
    // run. By then the field may also be hidden, and a hidden field is left alone.
    QTimer::singleShot(0, field, [field] {
        if (field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------------------
// Clips width

void MenuAndEmojiSettings::showPreview(float width)
{
    // Without a tray icon there is nothing to anchor the preview to, so none is shown.
    if (!m_services.trayIconAnchor)
        return;
    m_preview->point = m_services.trayIconAnchor();
    m_preview->winWidth = width;
    m_preview->showWindow();
}

void MenuAndEmojiSettings::changeClipsWidthClicked()
{
    // The slider tracks by default, so this runs at the steps of a drag and not only at its end.
    // The setText below does not emit editingFinished, so clipsWidthEdited stays out of it.
    const int width = m_clipsWidthSlider->value();
    m_maxWidthTxt->setText(QString::number(width));
    // Stored before applyClipsMaxWidth is called, because that gives the menu rows the stored
    // width.
    m_services.settings.setInteger(DefaultsKey::ClipsMaxWidth, width);
    showPreview(float(width));
    if (m_services.applyClipsMaxWidth)
        m_services.applyClipsMaxWidth();
}

void MenuAndEmojiSettings::clipsWidthEdited()
{
    // An alert that takes the focus from the field can make it emit editingFinished again. The
    // flag drops that nested call, which would otherwise open a second alert over the first.
    if (m_alerting)
        return;
    // The validator lets only nothing or 0 to 770 be typed; a width narrower
    // than the clip rows' least is refused here, once editing ends.
    bool isNumber = false;
    const int width = m_maxWidthTxt->text().toInt(&isNumber);
    // Empty text fails toInt and is refused like a number out of range: 289 is refused, 290 and
    // 770 are accepted. After a refusal the field keeps the bad text, while the slider and the
    // store keep the last good width.
    if (!isNumber || width < kNarrowest || width > kWidest) {
        m_alerting = true;
        showAlert(m_services.alert, QStringLiteral("Tessarine"), AlertText::ClipsWidthRange);
        m_alerting = false;
        askFocusAgain(m_maxWidthTxt);
        return;
    }
    // showValue blocks the slider's signal; otherwise changeClipsWidthClicked would run as well
    // and store and preview the width a second time.
    showValue(m_clipsWidthSlider, width);
    m_services.settings.setInteger(DefaultsKey::ClipsMaxWidth, width);
    showPreview(float(width));
}

// ---------------------------------------------------------------------------
// Emoji

void MenuAndEmojiSettings::emojiTextEdited()
{
    // An empty trigger is never stored. Erasing ":e" one character at a time stores ":" and then
    // raises the alert, and ":" stays in the store.
    if (m_emojiTxt->text().isEmpty()) {
        showAlert(m_services.alert, QStringLiteral("Tessarine"), AlertText::EmptyEmojiText);
        askFocusAgain(m_emojiTxt);
        return;
    }
    m_services.settings.setString(DefaultsKey::EmojiTrigger, m_emojiTxt->text());
}

void MenuAndEmojiSettings::emojiPasteZeroBtnTapped()
{
    // The group has already unticked the other button when clicked arrives. What matters here is
    // that both keys are written, so that they never end up both true.
    showState(m_emojiPasteRadioBtn, false);
    storeState(m_services.settings, DefaultsKey::EmojiClipZero, m_emojiZeroRadioBtn);
    m_services.settings.setBool(DefaultsKey::EmojiClipImmediately, false);
}

void MenuAndEmojiSettings::emojiPasteImmediatelyBtnTapped()
{
    showState(m_emojiZeroRadioBtn, false);
    m_services.settings.setBool(DefaultsKey::EmojiClipZero, false);
    storeState(m_services.settings, DefaultsKey::EmojiClipImmediately, m_emojiPasteRadioBtn);
}

// ---------------------------------------------------------------------------
// Refresh

void MenuAndEmojiSettings::refreshWidthAndEmojiText()
{
    // A negative width leaves both controls as they were.
    const qint64 width = m_services.settings.integerForKey(DefaultsKey::ClipsMaxWidth);
    if (width >= 0) {
        m_maxWidthTxt->setText(QString::number(width));
        // Only the slider is clamped: a stored 900 shows as "900" in the field and as 770 on the
        // slider, and the store is not corrected. The bounds are applied in 64 bits, before the
        // narrowing to int, so a huge value can't wrap round.
        showValue(m_clipsWidthSlider, int(qBound(qint64(kNarrowest), width, qint64(kWidest))));
    }
    // A missing value, or one that isn't a string, leaves the field's text alone.
    const QVariant emoji = m_services.settings.object(DefaultsKey::EmojiTrigger);
    if (emoji.typeId() == QMetaType::QString)
        m_emojiTxt->setText(emoji.toString());
}

void MenuAndEmojiSettings::refreshMenuBoxes()
{
    showBool(m_menuAppearButton, m_services.settings, DefaultsKey::MenuLocation);
    showBool(m_clipSetColorizeBtn, m_services.settings, DefaultsKey::ClipSetColorize);
}

void MenuAndEmojiSettings::refreshEmojiChoice()
{
    // EmojiClipZero alone decides what is shown; the other key is not read. If the copy button is
    // ticked and zero is false, the first call below can't untick it, but ticking the paste button
    // then does so through the group.
    const bool zero = m_services.settings.boolForKey(DefaultsKey::EmojiClipZero);
    showState(m_emojiZeroRadioBtn, zero);
    showState(m_emojiPasteRadioBtn, !zero);
}
