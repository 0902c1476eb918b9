/*
 * Turns the window's state into widgets and passes the user's changes back. showState() is the way
 * in: it updates the form, lets showViewer() pick one page of the viewer stack by the clip's kind,
 * and places the badge. In the other direction typing only raises a flag in the state, and
 * flushEdit() copies the text over when a save asks for it. The viewer made for SVG and CSV clips
 * is kept between calls and replaced when its kind or content changes.
 */
#include "clipmanager/detail/DetailColumn.h"

#include "clipmanager/content/ClipManagerServices.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/detail/ClipDetailActions.h"
#include "clipmanager/detail/ClipDetailForm.h"
#include "clipmanager/detail/ClipDetailPreview.h"
#include "clipmanager/detail/ClipInfoBadge.h"
#include "clipmanager/detail/ClipInfoText.h"
#include "clipmanager/detail/DetailToolbar.h"
#include "clipmanager/editor/ClipTextEditor.h"
#include "clipmanager/pdf/PdfPageView.h"
#include "clipmanager/viewers/ClipViewerProvider.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"
#include "platform/desktop/Appearance.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The badge's side padding in its picture variant.
constexpr int kImageBadgeSidePadding = 20;
// The viewers' least size.
constexpr int kViewerMinWidth = 280;
// Applies to a provided viewer only; the stack itself is content with a height of 120.
constexpr int kViewerMinHeight = 330;

// Made without a parent; adding the line to the column's layout gives it one, which then deletes
// it.
QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The state, services and actions are kept as references and must outlive the column. The stack
// has to be created before the preview, editor and PDF view, which are its children, so the order
// of the member declarations matters.
DetailColumn::DetailColumn(ClipManagerState& state, const ClipManagerServices& services,
                           ClipDetailActions& actions, QWidget* parent)
    : QWidget(parent), m_state(state), m_services(services), m_actions(actions),
      m_form(new ClipDetailForm(state, this)), m_formDivider(divider()),
      m_viewers(new QStackedWidget(this)), m_preview(new ClipDetailPreview(m_viewers)),
      // Made in the stack, so that Tab reaches the editor between the form
      // and the toolbar, in the order they show.
      m_editor(new ClipTextEditor(m_viewers)), m_pdf(new PdfPageView(m_viewers)),
      m_csvMissing(new QLabel(QStringLiteral("CSV file not found."))),
      m_toolbar(new DetailToolbar(this)), m_badge(new ClipInfoBadge(this))
{
    setObjectName(QStringLiteral("DetailColumn"));
    setMinimumSize(kMinWidth, kMinHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_form);
    layout->addWidget(m_formDivider);
    layout->addWidget(m_viewers, 1);
    layout->addWidget(divider());
    layout->addWidget(m_toolbar);
    // An explicit minimum counts before the pages' own in the layout, so a viewer that asks for
    // 330 does not make the column taller.
    m_viewers->setMinimumSize(kViewerMinWidth, 120);
    m_editor->setMinimumWidth(kViewerMinWidth);
    m_csvMissing->setObjectName(QStringLiteral("CSVFileNotFound"));
    m_csvMissing->setAlignment(Qt::AlignCenter);
    for (QWidget* viewer : {static_cast<QWidget*>(m_editor), static_cast<QWidget*>(m_preview),
                            static_cast<QWidget*>(m_pdf), static_cast<QWidget*>(m_csvMissing)})
        m_viewers->addWidget(viewer);
    // The badge is in no layout, since it floats over the other widgets; placeBadge() sets its
    // geometry.
    m_badge->hide();
    connect(m_badge, &ClipInfoBadge::tapped, this, &DetailColumn::badgeTapped);

    // Typing only marks the text as changed; the text itself is taken from
    // the editor when a save needs it.
    connect(m_editor, &ClipTextEditor::edited, this,
            [this] { m_state.setEditedTextChanged(true); });
    connect(&m_state, &ClipManagerState::editFlushRequested, this, &DetailColumn::flushEdit);

    // The flush comes first, so that the save finds the typed text in the state.
    connect(m_form, &ClipDetailForm::saveRequested, this, [this] {
        flushEdit();
        m_actions.saveClip();
        m_state.notify();
    });
    // The action runs whichever viewer is shown; only the insertion depends on the page.
    connect(m_form, &ClipDetailForm::variableChosen, this, [this](const QString& title) {
        const std::optional<QString> token = m_actions.sendVariable(title);
        // Sent to this window's editor only.
        if (token && m_viewers->currentWidget() == m_editor)
            m_editor->insertToken(*token);
    });
    connect(m_form, &ClipDetailForm::positionChosen, this,
            [this](const QString& position) { m_actions.moveClipToPosition(position); });
}

DetailColumn::~DetailColumn() = default;

QWidget* DetailColumn::currentViewer() const
{
    return m_viewers->currentWidget();
}

// Both flags are needed: the editor's stays up until another text is loaded, while a save lowers
// the state's. Reading the text also makes it the editor's reference, so showing the same text
// again keeps the caret and undo history. A text shown in part is read-only and loads as unedited,
// so its start is not flushed as a whole text.
void DetailColumn::flushEdit()
{
    if (!m_editor->isEdited() || !m_state.editedText().changed)
        return;
    m_state.setEditedText({m_editor->text(), m_state.editedText().changed});
}

void DetailColumn::showState(const ClipManagerState& state)
{
    const std::optional<ManagerClip>& clip = state.selectedClip();
    const bool history =
        state.selectedClipSet() && state.selectedClipSet()->clipSetName == ClipSetName::History;
    m_form->setVisible(!history);
    m_formDivider->setVisible(!history);
    if (!history)
        m_form->showState(m_services.settings.stringForKey(QString(DefaultsKey::SortMenu)) ==
                          SortMenuValue::SortByPosition);
    showViewer(state);

    m_toolbar->setBadgeShown(state.clipInfoShown());
    m_badge->setVisible(state.clipInfoShown());
    if (state.clipInfoShown()) {
        // Lines and variant go in before placing, because the badge's size hint and side padding
        // are read there.
        m_badge->setLines(ClipInfoText::badgeLines(clip), ClipInfoText::isImageVariant(clip));
        m_badge->setGrown(state.badgeTapped());
        placeBadge();
        m_badge->raise();
    }
}

QWidget* DetailColumn::providedViewer(const QString& kind, const QString& content)
{
    if (m_provided && m_providedKind == kind && m_providedContent == content)
        return m_provided;
    if (m_provided) {
        m_viewers->removeWidget(m_provided);
        // Deletion waits for the event loop, as the old viewer may still be handling an event that
        // led here.
        m_provided->deleteLater();
        // Cleared at once, so a failure below leaves no dangling pointer. The remembered kind and
        // content count only while this is set.
        m_provided = nullptr;
    }
    if (!m_services.viewers || !m_services.viewers->hasViewer(kind))
        return nullptr;
    const ClipViewerRequest request{kind, content, {}, {}};
    m_provided = m_services.viewers->makeViewer(request, m_viewers);
    if (!m_provided)
        return nullptr;
    m_providedKind = kind;
    m_providedContent = content;
    m_provided->setMinimumSize(kViewerMinWidth, kViewerMinHeight);
    m_viewers->addWidget(m_provided);
    return m_provided;
}

// Each kind that has its own page returns early. What is left, including no clip at all, goes to
// the text editor.
void DetailColumn::showViewer(const ClipManagerState& state)
{
    const std::optional<ManagerClip>& clip = state.selectedClip();
    const QString kind = clip ? clip->category.value_or(QString()) : QString();
    if (kind == ClipKind::Image) {
        if (clip->storedData)
            m_preview->showStoredPicture(clip->storedThumbnail,
                                         QSize(clip->imgWidth, clip->imgHeight), clip->storedData);
        else
            m_preview->showPicture(clip->mainImage);
        m_viewers->setCurrentWidget(m_preview);
        return;
    }
    if (kind == ClipKind::Svg || kind == ClipKind::CSV) {
        const QString content = clip->svgStrURL;
        // Checks the syntax only, not whether a file exists: "a.csv" passes, a text with a raw
        // space does not.
        const bool csvUrl = !content.isEmpty() && QUrl(content, QUrl::StrictMode).isValid();
        if (kind == ClipKind::CSV && !csvUrl) {
            m_viewers->setCurrentWidget(m_csvMissing);
            return;
        }
        if (QWidget* viewer = providedViewer(kind, content)) {
            m_viewers->setCurrentWidget(viewer);
            return;
        }
        // A viewer exists for the kind but gave no widget. For CSV that counts as a missing file;
        // an SVG goes on to the text below.
        if (kind == ClipKind::CSV && m_services.viewers && m_services.viewers->hasViewer(kind)) {
            m_viewers->setCurrentWidget(m_csvMissing);
            return;
        }
        // No viewer for the kind: the text, read-only.
        m_preview->showText(state.editedText().text);
        m_viewers->setCurrentWidget(m_preview);
        return;
    }
    if (kind == ClipKind::Pdf) {
        // A PDF file, or a PDF copied as data. A clip listed by its
        // thumbnail has its data read now, for the file as for the data.
        QString link = clip->svgStrURL;
        std::optional<ClipDictionary> stored;
        if (link.isEmpty()) {
            stored = clip->dictionary();
            if (stored)
                link = ManagerClip::viewerLinkOf(*stored, kind);
        }
        // Points into the dictionary held by stored, which must stay alive until setData()
        // returns. A clip that came with a link leaves stored empty and goes to setUrl().
        const QByteArray* data = stored ? dictionaryEntry(*stored, ClipboardType::PDF) : nullptr;
        if (data)
            m_pdf->setData(*data);
        else
            m_pdf->setUrl(link);
        m_viewers->setCurrentWidget(m_pdf);
        return;
    }
    // Without an appearance service the window colour decides: lightness runs from 0 to 255, so
    // white (255) is light and a grey of 32 is dark.
    const bool dark = m_services.appearance
                          ? m_services.appearance->isDarkMode()
                          : QApplication::palette().color(QPalette::Window).lightness() < 128;
    m_editor->setDarkMode(dark);
    // setText() compares with the text last set or read, not with what was typed since, so a
    // refresh during unflushed typing leaves the typing in place.
    if (state.editedText().part)
        m_editor->setTextPart(state.editedText().text.string());
    else
        m_editor->setText(state.editedText().text);
    m_viewers->setCurrentWidget(m_editor);
    if (state.keepsEditorFocus())
        m_editor->takeFocus();
}

void DetailColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

// Centres the badge and caps its width. In a column 410 wide, a picture badge that wants 500 gets
// 410 - 2 * 20 = 370 and starts at x = 20. Adding the margin to y lowers the widget, so that the
// box inside it keeps its distance from the edge.
void DetailColumn::placeBadge()
{
    const int side = m_badge->isImageVariant() ? kImageBadgeSidePadding : 0;
    QSize size = m_badge->sizeHint();
    size.setWidth(std::min(size.width(), width() - 2 * side));
    // The box sits kBadgeBottomPadding above the bottom edge; the widget
    // around it has room for it to grow.
    const int margin = ClipInfoBadge::kGrowMargin;
    const int x = (width() - size.width()) / 2;
    const int y = height() - kBadgeBottomPadding - size.height() + margin;
    m_badge->setGeometry(x, y, size.width(), size.height());
}
