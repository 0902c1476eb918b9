#pragma once

#include "browser/view/BoxActions.h"
#include "browser/view/ClipBoxView.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class CardThumbnails;
class ClipBrowserState;
class QBoxLayout;
class QComboBox;
class QScrollArea;
class QToolButton;
class SpokenNotice;
class StripLayout;

// The browser's content: the strip of clip boxes (a row along the top and
// bottom edges, a column along the left and right ones) in a scroll area
// without scroll bars, and the control bar with the key hints, the clip-set
// picker, the preferences button and the help button. It redraws from the
// state whenever that changes. Another clip set coming into the strip while
// it shows is told to a screen reader ("Favorites, 3 clips").
class ClipBrowserView : public QWidget {
    Q_OBJECT
public:
    ClipBrowserView(ClipBrowserState& state, const BoxActions& actions,
                    std::function<void()> preferencesButton, std::function<void()> helpButton,
                    QWidget* parent = nullptr);
    ~ClipBrowserView() override;

    // Rebuilds the boxes and the control bar from the state.
    void refresh();

    QList<ClipBoxView*> boxes() const;
    QComboBox* picker() const { return m_picker; }
    QToolButton* preferencesButton() const { return m_gear; }
    QToolButton* helpButton() const { return m_help; }
    QScrollArea* strip() const { return m_scroll; }
    CardThumbnails& thumbnails() const { return *m_thumbnails; }
    // The screen reader's notice of the clip set shown (for tests).
    SpokenNotice* clipSetNotice() const { return m_clipSetNotice; }
    // What it says of a set: "History, 2 clips", "Favorites, no clips".
    static QString clipSetText(const QString& name, qsizetype clips);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControlBar(bool vertical);
    // The strip's content as large as its boxes along it and as the
    // enlarged boxes across it.
    void fitStrip();
    void refreshPicker();
    void choose(int index);
    // A vertical strip coming on screen shows the box of the set's first
    // clip (counter 0) in the middle of its visible part, once the strip and
    // its window have their sizes: asked for on showing, again when the
    // visible part is resized, and once the boxes are there. The user's own
    // scrolling ends it until the strip shows again.
    void requestFirstBoxScroll();
    void scrollToFirstBox();
    void sayClipSetWhenChanged();

    ClipBrowserState& m_state;
    const BoxActions& m_actions;
    CardThumbnails* m_thumbnails;
    QScrollArea* m_scroll;
    QWidget* m_stripContent;
    StripLayout* m_stripLayout;
    QList<ClipBoxView*> m_boxes;
    QBoxLayout* m_root;
    QBoxLayout* m_stripRow;
    QPointer<QWidget> m_controlBar;
    QComboBox* m_picker;
    QToolButton* m_gear;
    QToolButton* m_help;
    SpokenNotice* m_clipSetNotice;
    // The clip set the strip showed last while on screen; null before the
    // first since it showed.
    QString m_shownClipSet;
    std::optional<bool> m_barVertical;
    QSize m_zoomedBox;
    bool m_updatingPicker = false;
    bool m_scrollOnShow = false;
    bool m_scrolledToFirst = false;
    bool m_scrollQueued = false;
};
