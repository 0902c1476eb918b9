#pragma once

#include "clipmanager/model/ManagerClip.h"
#include "clipmanager/model/ManagerClipSet.h"
#include "menus/records/AttributedText.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class ClipManagerModel;

// A clip named by what outlives a reload of the view model: its stored id,
// its set's name and its creation date.
struct ClipRef {
    qint64 storeId = 0;
    QString clipSetName;
    QDateTime creationDate;

    static std::optional<ClipRef> of(const std::optional<ManagerClip>& clip);
    bool operator==(const ClipRef& other) const = default;
};

// The text being edited in the detail column: a copy of the clip's text,
// never the record's own, with a flag the editor raises when the user
// changed it. Only a changed text is ever written back.
struct EditedText {
    AttributedText text;
    bool changed = false;
    // The text is only the start of the clip's, which is too large to edit
    // here (EditableText): it is shown read-only and never written back.
    bool part = false;
};

// The state of one clip manager window's content: the view model, the clip
// set and clip selected, the text and trigger fields of the clip being
// edited, dictation, the display switches and what the window was opened
// for. The panes and the detail column change it through its setters and
// then call notify(), which tells every view of the window to show it again
// (one redraw for a change of several values). It needs no display, so the
// content's behaviour can be driven without one.
class ClipManagerState : public QObject {
    Q_OBJECT
public:
    // The entries of the variables menu; the first is its title.
    static const QStringList& variablesFormat();

    // The window's view model, which the state owns.
    explicit ClipManagerState(ClipManagerModel* container, QObject* parent = nullptr);
    ~ClipManagerState() override;

    ClipManagerModel& container() const { return *m_container; }

    // The place of the selected set in the view model (by creation date);
    // -1 when none is selected or it is not listed.
    int selectedSetIndex() const;
    // The selected set as it now stands in the view model (the stored
    // copy when it is not listed).
    std::optional<ManagerClipSet> currentSelectedClipSet() const;
    // Whether the set is the selected one (same creation date).
    bool isSelectedClipSet(const ManagerClipSet& clipSet) const;

    // --- Selection --------------------------------------------------------
    // The selected set and clip as they were when chosen (the sample set and
    // clip before the window first appears).
    const std::optional<ManagerClipSet>& selectedClipSet() const { return m_selectedClipSet; }
    void setSelectedClipSet(const std::optional<ManagerClipSet>& clipSet)
    {
        m_selectedClipSet = clipSet;
    }
    const std::optional<ManagerClip>& selectedClip() const { return m_selectedClip; }
    void setSelectedClip(const std::optional<ManagerClip>& clip) { m_selectedClip = clip; }
    // The creation date of the selected clip (the list's selected row);
    // invalid: none.
    QDateTime selectedRow() const { return m_selectedRow; }
    void setSelectedRow(const QDateTime& row) { m_selectedRow = row; }
    // The name the clip-set list shows selected; it stays when a reload
    // finds the selected set no more.
    const std::optional<QString>& selectedSetName() const { return m_selectedSetName; }
    void setSelectedSetName(const std::optional<QString>& name) { m_selectedSetName = name; }

    // --- The clip being edited ------------------------------------------
    // The text in the detail column's editor.
    const EditedText& editedText() const { return m_editedText; }
    void setEditedText(const EditedText& text) { m_editedText = text; }
    // The user changed the text (or a save took the change).
    void setEditedTextChanged(bool changed) { m_editedText.changed = changed; }
    // The clip the text was loaded from (edits are saved into it).
    const std::optional<ClipRef>& editedClip() const { return m_editedClip; }
    void setEditedClip(const std::optional<ClipRef>& clip) { m_editedClip = clip; }
    // The selected clip's place in its list ("0" the first), and the place it
    // had when the position menu was last set.
    QString clipId() const { return m_clipId; }
    void setClipId(const QString& id) { m_clipId = id; }
    QString previousId() const { return m_previousId; }
    void setPreviousId(const QString& id) { m_previousId = id; }

    // --- The trigger fields of the clip being edited ------------------------
    QString triggerTitle() const { return m_triggerTitle; }
    void setTriggerTitle(const QString& title) { m_triggerTitle = title; }
    QString trigger() const { return m_trigger; }
    void setTrigger(const QString& trigger) { m_trigger = trigger; }
    // The trigger is switched on; typing it adds a space; it pastes the
    // clip's formatted text or its plain text.
    bool triggerOn() const { return m_triggerOn; }
    void setTriggerOn(bool on) { m_triggerOn = on; }
    bool triggerAddsSpace() const { return m_triggerAddsSpace; }
    void setTriggerAddsSpace(bool adds) { m_triggerAddsSpace = adds; }
    enum class TriggerFormat { plain, formatted };
    TriggerFormat triggerFormat() const { return m_triggerFormat; }
    void setTriggerFormat(TriggerFormat format) { m_triggerFormat = format; }
    // Triggers are switched off in the settings ("TriggerClip"): the switch
    // can't be turned on.
    bool triggersSwitchedOff() const { return m_triggersSwitchedOff; }
    void setTriggersSwitchedOff(bool off) { m_triggersSwitchedOff = off; }
    // The entry of the variables menu last chosen (its title at first).
    QString chosenVariable() const { return m_chosenVariable; }
    void setChosenVariable(const QString& title) { m_chosenVariable = title; }
    // Asks the window's editor to put what it holds into the edited text
    // before a save reads it (typing only marks the text changed).
    void requestEditFlush() { Q_EMIT editFlushRequested(); }

    // --- Dictation ----------------------------------------------------------
    // Dictation runs into the clip it started on: the editor keeps the focus,
    // and the words heard follow the text it held when dictation started.
    bool isDictating() const { return m_dictationClip.has_value(); }
    const std::optional<ClipRef>& dictationClip() const { return m_dictationClip; }
    const AttributedText& textBeforeDictation() const { return m_textBeforeDictation; }
    void startDictation(const std::optional<ClipRef>& clip, const AttributedText& textBefore);
    void stopDictation() { m_dictationClip.reset(); }
    // The editor takes the focus when the state is shown (while dictating).
    bool keepsEditorFocus() const { return m_keepsEditorFocus; }
    void setKeepsEditorFocus(bool keeps) { m_keepsEditorFocus = keeps; }

    // --- Switches ---------------------------------------------------------
    // The clip-information badge is shown ("ToggleStatus").
    bool clipInfoShown() const { return m_clipInfoShown; }
    void setClipInfoShown(bool shown) { m_clipInfoShown = shown; }
    // The badge was tapped: it shows itself grown for a moment.
    bool badgeTapped() const { return m_badgeTapped; }
    void setBadgeTapped(bool tapped) { m_badgeTapped = tapped; }
    // The detail column is switched on.
    bool detailShown() const { return m_detailShown; }
    void setDetailShown(bool shown) { m_detailShown = shown; }
    // The colour of the clip list's rows.
    QColor rowColour() const { return m_rowColour; }
    void setRowColour(const QColor& colour) { m_rowColour = colour; }

    // --- What the window was opened for -------------------------------------
    // The clip a window was opened on: its set's name and its creation date.
    struct OpenedClip {
        QString clipSetName;
        QDateTime clipCreated;
    };
    // None: the window was opened on the first clip set.
    const std::optional<OpenedClip>& openedOnClip() const { return m_openedOnClip; }
    void setOpenedOnClip(const OpenedClip& clip) { m_openedOnClip = clip; }
    // The window has yet to select that clip: from its first appearance
    // until the clip is found or the user chooses another.
    bool waitsForOpenedClip() const { return m_waitsForOpenedClip; }
    void setWaitsForOpenedClip(bool waits) { m_waitsForOpenedClip = waits; }

    // Tells the views that the state changed.
    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
    // The window's editor is to put its text into the edited text now.
    void editFlushRequested();
    // The view shows an alert with this text.
    void alertRequested(const QString& message);

private:
    ClipManagerModel* m_container;
    std::optional<ManagerClipSet> m_selectedClipSet = ManagerClipSet::sampleClipSet();
    std::optional<ManagerClip> m_selectedClip = ManagerClip::sampleClip();
    QDateTime m_selectedRow;
    std::optional<QString> m_selectedSetName;
    EditedText m_editedText{AttributedText::plain(QStringLiteral("Enter your text")), false};
    std::optional<ClipRef> m_editedClip;
    QString m_clipId;
    QString m_previousId;
    std::optional<OpenedClip> m_openedOnClip;
    bool m_waitsForOpenedClip = false;
    std::optional<ClipRef> m_dictationClip;
    AttributedText m_textBeforeDictation;
    bool m_keepsEditorFocus = false;
    QString m_triggerTitle;
    QString m_trigger;
    bool m_triggerOn = false;
    bool m_triggerAddsSpace = false;
    TriggerFormat m_triggerFormat = TriggerFormat::plain;
    bool m_triggersSwitchedOff = false;
    QString m_chosenVariable = variablesFormat().first();
    bool m_clipInfoShown = false;
    bool m_badgeTapped = false;
    bool m_detailShown = true;
    QColor m_rowColour = Qt::white;
};
