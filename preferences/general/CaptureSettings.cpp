/*
 * Builds the check boxes and the image-size field of several tabs and moves their values to and
 * from the settings. A click first stores the box's state under its key; a handler connected later
 * may then arm a hot key, ask for a redraw or put the sync question. The refresh methods go the
 * other way and read the settings into the widgets, one group at a time. The groups are the lists
 * of boxes the constructor fills, and checkBox() searches the same lists by key.
 */
#include "preferences/general/CaptureSettings.h"

#include "app/hotkeys/ShellHotKeys.h"
#include "app/windows/GuiUpdateRequests.h"
#include "foundation/controls/WholeNumberValidator.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/AlertText.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/Settings.h"
#include "preferences/general/GeneralPaneServices.h"
#include "preferences/general/GeneralTabs.h"
#include "preferences/general/SettingsControls.h"
#include "preferences/general/TriggerEndKeys.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The image-size field takes whole numbers of up to three digits; the
// limit itself is checked when editing ends.
constexpr qint64 kImageSizeTyped = 999;

QLabel* sectionTitle(const QString& text)
{
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

CaptureSettings::CaptureSettings(const GeneralPaneServices& services, const GeneralTabs& tabs,
                                 QObject* parent)
    : QObject(parent), m_services(services)
{
    using namespace DefaultsKey;
    // Clips tab.
    QVBoxLayout* clips = tabs.clips;
    // The list passed last decides which refresh method shows the box, whatever tab it sits on.
    addBox(clips, QStringLiteral("Keep clips when Tessarine quits"), SaveClips, &m_captureBoxes);
    addBox(clips, QStringLiteral("Keep only one copy of the same clip"), DeleteDuplicateClips,
           &m_captureBoxes);
    addBox(clips, QStringLiteral("Paste clips as plain text"), PastePlainText, &m_captureBoxes);
    addBox(clips, QStringLiteral("Keep fewer formats of each copy"), ReduceDataTypes,
           &m_captureBoxes);
    QCheckBox* moveToZero = addBox(clips, QStringLiteral("A pasted clip becomes clip 0"),
                                   MoveLastPastedToZero, &m_captureBoxes);
    QCheckBox* append = addBox(clips, QStringLiteral("Ctrl+Alt+C appends a copy to clip 0"),
                               ClipAppend, &m_captureBoxes);
    // The menu's previews (Menu tab) and the triggers switch (Triggers tab)
    // are shown in the same step as the boxes above.
    QCheckBox* titlePreview = addBox(tabs.menu, QStringLiteral("Show clip titles in previews"),
                                     ShowClipTitlePreview, &m_captureBoxes);
    QCheckBox* triggerPreview = addBox(tabs.menu, QStringLiteral("Show triggers in previews"),
                                       ShowClipTriggerPreview, &m_captureBoxes);
    QCheckBox* triggers = addBox(tabs.triggers, QStringLiteral("Expand typed triggers"),
                                 TriggerClip, &m_captureBoxes);
    tabs.triggers->addWidget(new QLabel(QStringLiteral("A trigger is expanded by:")));
    m_endKeys = new TriggerEndKeys(services.settings, tabs.triggers, this);

    QCheckBox* commandToggle = addBox(clips, QString(SettingTitle::ClipCommandToggle),
                                      ClipCommandToggle, &m_toggleAndSync);
    QCheckBox* sync = addBox(clips, QStringLiteral("Sync clips through the Cloud"), iCloudStatus,
                             &m_toggleAndSync);

    // This box is in none of the lists, because its state also governs the size field. checkBox()
    // therefore looks for it separately, and refreshImageLimit() shows it.
    m_deleteImgBtn = new QCheckBox(QStringLiteral("Leave out images larger than the limit"));
    m_deleteImgBtn->setObjectName(QString(DeleteImage));
    clips->addWidget(m_deleteImgBtn);
    auto* sizeRow = new QHBoxLayout;
    m_imageLabelText = new QLabel(QStringLiteral("Image size limit (MB):"));
    m_imageSizeTxt = new QLineEdit;
    m_imageSizeTxt->setObjectName(QString(ImageSizeLimit));
    // The range for typing is wider than the one stored: 150 can be typed, but imageSizeEdited()
    // turns it down.
    m_imageSizeTxt->setValidator(new WholeNumberValidator(0, kImageSizeTyped, m_imageSizeTxt));
    m_imageSizeTxt->setMaximumWidth(70);
    m_imageLabelText->setBuddy(m_imageSizeTxt);
    sizeRow->addSpacing(22);
    sizeRow->addWidget(m_imageLabelText);
    sizeRow->addWidget(m_imageSizeTxt);
    sizeRow->addStretch(1);
    clips->addLayout(sizeRow);

    // Clip types tab.
    auto* grid = new QGridLayout;
    grid->addWidget(sectionTitle(QStringLiteral("Kind of clip")), 0, 0);
    grid->addWidget(sectionTitle(QStringLiteral("Keep")), 0, 1, Qt::AlignHCenter);
    grid->addWidget(sectionTitle(QStringLiteral("Preview")), 0, 2, Qt::AlignHCenter);
    addClipKind(grid, 1, "Text", ShowTextClip, ShowTextClipPreview, &m_clipKinds);
    addClipKind(grid, 2, "Images", ShowImageClip, ShowImageClipPreview, &m_clipKinds);
    addClipKind(grid, 3, "Links", ShowURLClip, ShowURLClipPreview, &m_clipKinds);
    addClipKind(grid, 4, "PDF", ShowPDFClip, ShowPDFClipPreview, &m_clipKinds);
    addClipKind(grid, 5, "CSV", ShowCSVClip, ShowCSVClipPreview, &m_clipKinds);
    // From here on the kinds go into a list of their own, which refreshMarkedClipKinds() shows
    // apart from the five above.
    addClipKind(grid, 6, "Passwords", ShowPasswordClip, ShowPasswordClipPreview,
                &m_markedClipKinds);
    addClipKind(grid, 7, "Concealed copies", ShowConcealedClip, ShowConcealedClipPreview,
                &m_markedClipKinds);
    addClipKind(grid, 8, "Auto-generated copies", ShowAutogeneratedClip,
                ShowAutogeneratedClipPreview, &m_markedClipKinds);
    addClipKind(grid, 9, "Transient copies", ShowTransientClip, ShowTransientClipPreview,
                &m_markedClipKinds);
    grid->setColumnStretch(0, 1);
    tabs.clipTypes->addLayout(grid);

    // Qt calls slots in the order they were connected, and addBox() has already connected the
    // storing one, so these handlers run after it. They hang on clicked, which setChecked()
    // doesn't emit, so a box set that way from code doesn't trigger them.
    connect(moveToZero, &QCheckBox::clicked, this, &CaptureSettings::moveLastPastedToZeroClicked);
    connect(append, &QCheckBox::clicked, this, &CaptureSettings::clipAppendClicked);
    // The hot keys may be absent; then the click changes the setting and nothing else.
    connect(commandToggle, &QCheckBox::clicked, this, [this, commandToggle] {
        if (m_services.hotKeys)
            m_services.hotKeys->setPlainPasteKeyArmed(commandToggle->isChecked());
    });
    connect(triggers, &QCheckBox::clicked, this, &CaptureSettings::triggerClipClicked);
    connect(titlePreview, &QCheckBox::clicked, this,
            [this] { menuPreviewClicked(DefaultsKey::ShowClipTitlePreview); });
    connect(triggerPreview, &QCheckBox::clicked, this,
            [this] { menuPreviewClicked(DefaultsKey::ShowClipTriggerPreview); });
    connect(sync, &QCheckBox::clicked, this, &CaptureSettings::cloudSyncClicked);
    // One slot does both steps here, as addBox() made no connection for this box.
    connect(m_deleteImgBtn, &QCheckBox::clicked, this, [this] {
        storeState(m_services.settings, DefaultsKey::DeleteImage, m_deleteImgBtn);
        deleteImageClicked();
    });
    // Comes on Return and when the field loses the focus, so a number is not stored at each
    // keystroke.
    connect(m_imageSizeTxt, &QLineEdit::editingFinished, this, &CaptureSettings::imageSizeEdited);
}

CaptureSettings::~CaptureSettings() = default;

// The key serves three ends: the setting to write, the object name and the handle for checkBox().
// The list holds plain pointers, while the tab's widgets own the boxes, so the entries are good
// only as long as the tab is.
QCheckBox* CaptureSettings::addBox(QLayout* into, const QString& title, const QString& key,
                                   std::vector<Box>* list)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(key);
    into->addWidget(box);
    list->push_back(Box{key, box});
    // Every box stores its state first; some do more (connected after).
    connect(box, &QCheckBox::clicked, this,
            [this, key, box] { storeState(m_services.settings, key, box); });
    return box;
}

void CaptureSettings::addClipKind(QGridLayout* grid, int row, const char* title,
                                  const QString& keepKey, const QString& previewKey,
                                  std::vector<Box>* list)
{
    grid->addWidget(new QLabel(QString::fromUtf8(title)), row, 0);
    // The column and the spoken name are chosen by comparing the key with keepKey, so the two keys
    // must differ; equal ones would put both boxes into column 1.
    for (const QString& key : {keepKey, previewKey}) {
        auto* box = new QCheckBox;
        box->setObjectName(key);
        // The boxes carry no text of their own, so a screen reader gets the kind and the column,
        // as in "Images: keep".
        box->setAccessibleName(QString::fromUtf8(title) + (key == keepKey
                                                               ? QStringLiteral(": keep")
                                                               : QStringLiteral(": preview")));
        grid->addWidget(box, row, key == keepKey ? 1 : 2, Qt::AlignHCenter);
        list->push_back(Box{key, box});
        connect(box, &QCheckBox::clicked, this,
                [this, key, box] { storeState(m_services.settings, key, box); });
    }
}

// Gives null for a key without a box. The actions below use the result unchecked, so they must ask
// for keys the constructor has added.
QCheckBox* CaptureSettings::checkBox(const QString& key) const
{
    for (const std::vector<Box>* list :
         {&m_captureBoxes, &m_toggleAndSync, &m_clipKinds, &m_markedClipKinds})
        for (const Box& entry : *list)
            if (entry.key == key)
                return entry.box;
    return key == DefaultsKey::DeleteImage ? m_deleteImgBtn : nullptr;
}

// ---------------------------------------------------------------------------
// Actions

void CaptureSettings::moveLastPastedToZeroClicked()
{
    // This second setting is kept as the opposite of the box: ticked stores false, unticked stores
    // true. It is written only on a click, so showing the box again leaves it alone.
    const bool on = checkBox(DefaultsKey::MoveLastPastedToZero)->isChecked();
    m_services.settings.setBool(DefaultsKey::PasteClipImmediately, !on);
}

// addBox() has the state stored before this runs; what remains is to arm or disarm the key at
// once, so that the change works without a restart.
void CaptureSettings::clipAppendClicked()
{
    if (m_services.hotKeys)
        m_services.hotKeys->setClipAppendArmed(checkBox(DefaultsKey::ClipAppend)->isChecked());
}

void CaptureSettings::triggerClipClicked()
{
    // Sent after the storing slot has run, so the signal follows the change of the switch.
    Q_EMIT m_services.guiUpdates.clipManagerReload();
}

void CaptureSettings::menuPreviewClicked(const QString&)
{
    Q_EMIT m_services.guiUpdates.trayMenuRefresh();
}

void CaptureSettings::cloudSyncClicked()
{
    // The box already shows the new state when the question is put. The answer decides what it
    // shows in the end, which can be the state before the click.
    QCheckBox* sync = checkBox(DefaultsKey::iCloudStatus);
    const bool shown = confirmCloudSyncSwitch(sync->isChecked(), m_services.alert,
                                              m_services.settings, m_services.cloudSync);
    showState(sync, shown);
}

void CaptureSettings::deleteImageClicked()
{
    showImageLimitEnabled(m_deleteImgBtn->isChecked());
}

// The field and its label change together, both on a click and on a refresh.
void CaptureSettings::showImageLimitEnabled(bool enabled)
{
    m_imageSizeTxt->setEnabled(enabled);
    showEnabledLabel(m_imageLabelText, enabled);
}

void CaptureSettings::imageSizeEdited()
{
    // The alert takes the focus from the field, which can end the editing a second time while the
    // first call is still waiting. The flag keeps that from opening another alert.
    if (m_alerting)
        return;
    const QString text = m_imageSizeTxt->text();
    bool isNumber = false;
    const qint64 megabytes = text.toLongLong(&isNumber);
    // Whole numbers from 1 to 99 pass; 0, 100 and an empty field do not. After a refusal nothing
    // is stored, and the typed text stays in the field to be corrected.
    if (!isNumber || megabytes < 1 || megabytes >= 100) {
        m_alerting = true;
        showAlert(m_services.alert, QStringLiteral("Tessarine"), AlertText::ImageSizeRange);
        m_alerting = false;
        // The field asks for the focus again once the alert has gone.
        QTimer::singleShot(0, m_imageSizeTxt, [field = m_imageSizeTxt] {
            // By the time this runs the user may have changed tabs or closed the window; a hidden
            // field is left alone.
            if (field->isVisible())
                field->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    m_services.settings.setInteger(DefaultsKey::ImageSizeLimit, megabytes);
}

// ---------------------------------------------------------------------------
// Refresh

void CaptureSettings::refreshCaptureBoxes()
{
    // These boxes are spread over the Clips, Menu and Triggers tabs, so this one call brings all
    // three up to date.
    for (const Box& entry : m_captureBoxes)
        showBool(entry.box, m_services.settings, entry.key);
}

void CaptureSettings::refreshEndKeys()
{
    // The end keys have an object of their own, made in the constructor, so it exists before any
    // refresh can be called.
    m_endKeys->refresh();
}

void CaptureSettings::refreshToggleAndSync()
{
    // Shows the stored values only; arming the plain-paste key and asking about sync belong to the
    // clicks.
    for (const Box& entry : m_toggleAndSync)
        showBool(entry.box, m_services.settings, entry.key);
}

void CaptureSettings::refreshClipKinds()
{
    // Ten boxes: keep and preview for each of the five ordinary kinds.
    for (const Box& entry : m_clipKinds)
        showBool(entry.box, m_services.settings, entry.key);
}

void CaptureSettings::refreshMarkedClipKinds()
{
    for (const Box& entry : m_markedClipKinds)
        showBool(entry.box, m_services.settings, entry.key);
}

void CaptureSettings::refreshImageLimit()
{
    // One reading of the setting drives both the tick and whether the field can be used, so the
    // two can't disagree.
    const bool limited = m_services.settings.boolForKey(DefaultsKey::DeleteImage);
    showState(m_deleteImgBtn, limited);
    showImageLimitEnabled(limited);
    // Replaces whatever was typed, including a number that was refused. setText() doesn't emit
    // editingFinished, so showing the limit neither stores it again nor raises the range alert.
    m_imageSizeTxt->setText(
        QString::number(m_services.settings.integerForKey(DefaultsKey::ImageSizeLimit)));
}
