#pragma once

#include "clipmanager/content/ClipManagerServices.h"

#include <QDateTime>
#include <QString>
#include <QWidget>

#include <memory>

class ClipManagerActions;
class ClipDetailActions;
class ClipDropMove;
class ClipListCommands;
class ClipListPane;
class ClipManagerRefresh;
class ClipSetCommands;
class ClipSetExporter;
class ClipSetPane;
class ClipManagerState;
class DetailColumn;
class FolderDropView;
class PlainClipList;
class PlainClipSetList;
class QLabel;
class QSplitter;
class QStackedWidget;
class SpokenNotice;

// The content of one clip manager window: the clip-set pane as its sidebar
// and, side by side, the clip list and the detail column (shown while it is
// switched on and a clip is selected), over the folder drop area that
// imports a clip-set folder dropped where no pane takes it. It keeps the
// window's state and view model, reloads and patches them on the update
// requests, shows the state's alert requests in an "Error" alert, and saves a changed text
// when the window goes or the program quits.
class ClipManagerView : public QWidget {
    Q_OBJECT
public:
    // A window opened on the first clip set.
    explicit ClipManagerView(const ClipManagerServices& services, QWidget* parent = nullptr);
    // A window opened on one clip: its set's name and its creation date.
    ClipManagerView(const ClipManagerServices& services, const QString& clipSetName,
                    const QDateTime& clipCreated, QWidget* parent = nullptr);
    ~ClipManagerView() override;

    ClipManagerState& state() const { return *m_state; }
    ClipManagerActions& actions() const { return *m_actions; }
    // An alert asked for by the panes is about to be shown.
    bool isAlertPending() const { return m_alertPending; }
    ClipDetailActions& detailActions() const { return *m_detailActions; }
    ClipManagerRefresh& refresh() const { return *m_refresh; }

    // Shows or hides the clip-set pane, the detail column, the badge; the
    // switches show which, and a screen reader in the window in front hears
    // it ("Clip sets hidden").
    void toggleSidebar();
    void toggleDetail();
    void toggleClipInfo();
    bool isSidebarShown() const { return m_sidebarShown; }

    // The toolbar's and the badge's actions.
    void copyInfo();
    void openHelp();
    void saveClipToFile();

    PlainClipSetList* clipSetPane() const { return m_clipSetPane; }
    PlainClipList* clipListPane() const { return m_clipListPane; }
    // The two panes whole (search fields, bars) and their commands.
    ClipSetPane* clipSetSidebar() const { return m_clipSetSidebar; }
    ClipListPane* clipColumn() const { return m_clipColumn; }
    ClipSetCommands& clipSetCommands() const { return *m_clipSetCommands; }
    ClipListCommands& clipListCommands() const { return *m_clipListCommands; }
    ClipDropMove& clipDrops() const { return *m_drops; }
    ClipSetExporter* exporter() const { return m_exporter; }
    DetailColumn* detailColumn() const { return m_detail; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void render();
    void onShowAlert(const QString& message);
    // A screen reader hears that the pane is shown or hidden now, when the
    // window is the one in front (a switch of every window's detail column
    // is said once).
    void sayShown(const QString& pane, bool shown);

    ClipManagerServices m_services;
    ClipManagerState* m_state;
    std::unique_ptr<ClipManagerActions> m_actions;
    std::unique_ptr<ClipManagerRefresh> m_refresh;
    std::unique_ptr<ClipDetailActions> m_detailActions;
    std::unique_ptr<ClipSetCommands> m_clipSetCommands;
    std::unique_ptr<ClipListCommands> m_clipListCommands;
    std::unique_ptr<ClipDropMove> m_drops;
    ClipSetPane* m_clipSetSidebar = nullptr;
    ClipListPane* m_clipColumn = nullptr;
    ClipSetExporter* m_exporter = nullptr;
    FolderDropView* m_dropView = nullptr;
    QSplitter* m_outer = nullptr;
    QSplitter* m_inner = nullptr;
    PlainClipSetList* m_clipSetPane = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_noClipSet = nullptr;
    PlainClipList* m_clipListPane = nullptr;
    DetailColumn* m_detail = nullptr;
    // What a screen reader hears of a pane switched and the badge copied.
    SpokenNotice* m_notice = nullptr;
    bool m_appeared = false;
    // The clip-set pane is shown.
    bool m_sidebarShown = true;
    // The message of the alert about to be shown (the latest asked for).
    QString m_alertMessage;
    bool m_alertPending = false;
};
