/*
 * Files a recognised text as a new clip and then keeps that clip up to date. Both buttons take the
 * text from the base class's editor and have editedDictionary() build the new dictionary. Save
 * comes first and swaps itself for Update, so Update has a stored clip to write to. Both handlers
 * use clip without a check, so it must be set before a button is pressed.
 */
#include "editors/clipeditor/OCREditor.h"

#include "foundation/vocabulary/ClipConstant.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

OCREditor::OCREditor(ClipReader& clips, ClipWriter& store, QWidget* parent)
    : ClipEditorBase(store, QStringLiteral("Edit Text"), parent), m_clips(clips),
      m_updateBtn(new QPushButton(QStringLiteral("Update"), this)),
      m_progressView(new QWidget(this)), m_progressBar(new QProgressBar(m_progressView)),
      m_progressLbl(new QLabel(m_progressView))
{
    setObjectName(QStringLiteral("OCREditor"));
    m_updateBtn->setObjectName(QStringLiteral("updateBtn"));
    // Update stays hidden until a save has filed the clip it writes to.
    m_updateBtn->hide();
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressLbl->setObjectName(QStringLiteral("progressLbl"));
    auto* progress = new QHBoxLayout(m_progressView);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(m_progressBar);
    progress->addWidget(m_progressLbl);
    m_progressView->hide();
    // The index depends on what the base class has already put in the button row.
    m_buttons->insertWidget(2, m_progressView);
    m_buttons->addWidget(m_updateBtn);
    connect(m_saveBtn, &QPushButton::clicked, this, &OCREditor::saveBtnTapped);
    connect(m_updateBtn, &QPushButton::clicked, this, &OCREditor::updateBtnTapped);
}

void OCREditor::showProgress(const QString& what)
{
    m_progressView->show();
    m_progressLbl->setText(what);
    // Busy: no end is known.
    m_progressBar->setRange(0, 0);
}

void OCREditor::updateBtnTapped()
{
    const QString text = editedText();
    // An empty editor is passed over without a message, so a clip can't be emptied this way.
    if (text.isEmpty())
        return;
    // The text itself may be private: only its length goes to the console.
    qInfo().noquote() << QStringLiteral("tile is: %1 characters").arg(text.size());
    showProgress(QStringLiteral("Updating Clip."));
    std::optional<ClipDictionary> dictionary = editedDictionary(text, "default is called");
    // On failure the clip keeps its old dictionary and the store isn't touched; editedDictionary()
    // has already shown the reason.
    if (dictionary) {
        clip->clipDict = std::move(*dictionary);
        m_store.updateClipData(clip->toData());
    }
    m_progressView->hide();
}

void OCREditor::saveBtnTapped()
{
    const QString text = editedText();
    if (text.isEmpty())
        return;
    showProgress(QStringLiteral("Saving Clip."));
    std::optional<ClipDictionary> dictionary = editedDictionary(text, "default is called");
    if (!dictionary) {
        m_progressView->hide();
        return;
    }
    ClipData record;
    record.clipDict = *dictionary;
    record.date = QDateTime::currentDateTime();
    record.os = 1;
    record.type = QString(ClipSetName::History);
    // The fallback is needed twice: value_or() covers a category that isn't set, the next check
    // one that is set but empty.
    record.category = clip->category.value_or(QString(ClipKind::Text));
    if (record.category.isEmpty())
        record.category = QString(ClipKind::Text);
    record.isSystemClip = true;
    record.clipText = text;
    // The edited clip takes on the record's dictionary and date, with id 0, so that a later Update
    // can find the record by its creation date if reading it back below gives nothing.
    clip->clipDict = *dictionary;
    clip->createdDate = record.date;
    clip->clipId = 0;
    m_store.addClip(record);
    m_saveBtn->hide();
    m_updateBtn->show();
    // From now on the clip just filed is the one edited.
    const ClipViewData saved = m_clips.getSystemClipView();
    // An invalid date means no clip came back, and the present one stays. Otherwise the assignment
    // deletes the old ClipView, so no pointer to it may be kept across a save.
    if (saved.createdDate.isValid())
        clip = ClipView::fromData(saved);
    m_progressView->hide();
}
