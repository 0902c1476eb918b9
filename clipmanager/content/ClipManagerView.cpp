/*
 * Puts together the content of one clip manager window: a clip-set sidebar, a clip list and a
 * detail column, nested in two splitters that lie on a folder drop area. User actions and outside
 * update requests go to the command, action and refresh objects, which work on one shared state.
 * When that state announces a change, render() decides which columns are visible and refills the
 * detail column. The first real show prepares the content and the matching hide saves it, so both
 * depend on show and hide events arriving in pairs.
 */
#include "clipmanager/content/ClipManagerView.h"

#include "app/windows/ClipManagerWindow.h"
#include "app/windows/GuiUpdateRequests.h"
#include "clipmanager/content/ClipManagerActions.h"
#include "clipmanager/content/ClipManagerRefresh.h"
#include "clipmanager/content/ClipManagerState.h"
#include "clipmanager/content/FolderDropView.h"
#include "clipmanager/detail/ClipDetailActions.h"
#include "clipmanager/detail/ClipFileSaving.h"
#include "clipmanager/detail/ClipInfoBadge.h"
#include "clipmanager/detail/DetailColumn.h"
#include "clipmanager/detail/DetailToolbar.h"
#include "clipmanager/model/ClipManagerModel.h"
#include "clipmanager/model/StoredClipData.h"
#include "clipmanager/panes/ClipDropMove.h"
#include "clipmanager/panes/ClipListCommands.h"
#include "clipmanager/panes/ClipListPane.h"
#include "clipmanager/panes/ClipSetCommands.h"
#include "clipmanager/panes/ClipSetExporter.h"
#include "clipmanager/panes/ClipSetPane.h"
#include "clipmanager/panes/PlainClipList.h"
#include "clipmanager/panes/PlainClipSetList.h"
#include "foundation/accessibility/SpokenNotice.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/vocabulary/WebLinks.h"
#include "menus/actions/ClipMenuActions.h"
#include "menus/common/ClipReadOnWorker.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Dispatch.h"
#include "platform/desktop/Appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <QDebug>

namespace {

ClipManagerModel* newContainer(const ClipManagerServices& services)
{
    // The model is made without a parent; the ClipManagerState constructor that receives it takes
    // it over.
    return new ClipManagerModel(
        ClipManagerModel::Services{services.clips, services.settings, services.guiUpdates,
                                   services.isWebBrowser, services.applicationName});
}

} // namespace

ClipManagerView::ClipManagerView(const ClipManagerServices& services, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_state(new ClipManagerState(newContainer(services), this))
{
    build();
}

ClipManagerView::ClipManagerView(const ClipManagerServices& services, const QString& clipSetName,
                                 const QDateTime& clipCreated, QWidget* parent)
    : QWidget(parent), m_services(services),
      m_state(new ClipManagerState(newContainer(services), this))
{
    // Recorded before build(), so the clip to open is already in the state at the first render and
    // when showEvent() prepares the content.
    m_state->setOpenedOnClip({clipSetName, clipCreated});
    build();
}

ClipManagerView::~ClipManagerView()
{
    // No request reaches the parts below while they go.
    disconnect(&m_services.guiUpdates, nullptr, this, nullptr);
    // The panes go while the state and the actions they use still exist.
    delete m_dropView;
    // Deleting the drop area also takes the splitters and panes lying on it. Left to the QWidget
    // base destructor, they would go only after this class's own members, and so after the action
    // and command objects they refer to.
    m_dropView = nullptr;
}

void ClipManagerView::build()
{
    setObjectName(QStringLiteral("ClipManagerView"));
    // The order matters: the refresh object takes a reference to the actions, and both work on the
    // state made in the constructor.
    m_actions = std::make_unique<ClipManagerActions>(*m_state, m_services);
    m_refresh = std::make_unique<ClipManagerRefresh>(*m_state, m_services, *m_actions);
    m_detailActions = std::make_unique<ClipDetailActions>(*m_state, m_services);
    // The duplicate-trigger alert runs once the save that found it returned.
    m_detailActions->queueDuplicateAlert = [this] {
        Dispatch::mainAsync(this, [this] { m_detailActions->showDuplicateTriggerAlert(); });
    };

    // The drop area fills the content; the panes lie on it, so a folder
    // dropped where no pane takes it reaches the import.
    m_dropView = new FolderDropView(m_services.clips, m_services.importer, m_services.alert, this);
    // Every open clip manager reads the imported clip set.
    connect(m_dropView, &FolderDropView::clipSetsImported, this,
            [this] { Q_EMIT m_services.guiUpdates.clipManagerReload(); });
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_dropView);

    m_outer = new QSplitter(Qt::Horizontal);
    m_outer->setObjectName(QStringLiteral("ClipManagerSplit"));
    m_outer->setChildrenCollapsible(false);
    // Commands and drops come before the panes because the pane constructors take references to
    // them.
    m_clipSetCommands = std::make_unique<ClipSetCommands>(*m_state, m_services, *m_actions);
    m_clipListCommands = std::make_unique<ClipListCommands>(*m_state, m_services, *m_actions);
    m_drops = std::make_unique<ClipDropMove>(*m_state, m_services, *m_actions);
    m_clipSetPane = new PlainClipSetList(*m_state, *m_actions, *m_clipSetCommands, *m_drops);
    m_clipSetSidebar = new ClipSetPane(m_clipSetPane, *m_clipSetCommands);
    m_outer->addWidget(m_clipSetSidebar);
    connect(&m_services.guiUpdates, &GuiUpdateRequests::clipSetCommand, this,
            [this](ClipSetCommand command) { m_clipSetCommands->handleCommand(command); });

    m_inner = new QSplitter(Qt::Horizontal);
    m_inner->setObjectName(QStringLiteral("ClipColumnsSplit"));
    m_inner->setChildrenCollapsible(false);
    // The list column has two pages, an empty label for when no clip set is selected and the clip
    // list otherwise; render() chooses between them.
    m_listStack = new QStackedWidget;
    m_noClipSet = new QLabel(QString());
    m_clipListPane = new PlainClipList(*m_state, *m_actions, *m_clipListCommands, *m_drops);
    m_clipColumn = new ClipListPane(
        m_clipListPane, *m_state, *m_clipListCommands, m_services.guiUpdates,
        {[this] { toggleSidebar(); }, [this] { toggleDetail(); }, m_services.showAIWindow, {}});
    // The exporter is made after the commands and the set list, so its two entry points are
    // attached as hooks: one for the export command, one that supplies the data when a row is
    // dragged out.
    m_exporter = new ClipSetExporter(*m_state, m_services, this);
    m_clipSetCommands->exportSelected = [this] { m_exporter->exportSelected(); };
    m_clipSetPane->dragOutData = [this](int row) { return m_exporter->dragOutData(row); };
    // Without action services the hook stays unset, so this code adds no actions to the row menu.
    // The lambda keeps the services pointer and its own copy of openReader, and does not use the
    // view.
    if (ClipMenuActionServices* actionServices = m_services.clipMenuActions)
        m_clipListPane->addActions = [actionServices, openReader = m_services.openReader](
                                         const ManagerClip& clip, QMenu* menu) {
            auto* actions = new ClipMenuActions(*actionServices, menu);
            actions->clipCategory = clip.category;
            actions->clipDict = clip.clipDict;
            // A picture's data is read when an action needs it, and a text
            // too large to read here on a worker.
            if (const std::shared_ptr<StoredClipData> stored = clip.storedData)
                actions->readClipDict = [stored] {
                    // The captured shared pointer keeps the stored data alive for as long as the
                    // action may ask for it. A failed read gives an empty dictionary.
                    return stored->dictionary().value_or(ClipDictionary());
                };
            // A text that was put off is fetched only when an action asks for it. The worker
            // variant is set only if a reader can be opened, and it finds the clip by its stored
            // id instead of carrying the data along.
            if (clip.textReadLater) {
                actions->readClipAttr = [clip] {
                    return Clip::displayText(clip.dictionary().value_or(ClipDictionary()));
                };
                if (openReader)
                    actions->readClipDictOnWorker =
                        ClipReadOnWorker::dataReader(openReader, clip.storeId);
            }
            if (clip.clipAttr)
                actions->clipAttr = clip.clipAttr->string();
            actions->clipSetName = clip.clipSetName;
            // An invalid creation date is replaced by the present time, so the actions get a valid
            // date in either case.
            actions->clipCreatedDate =
                clip.creationDate.isValid() ? clip.creationDate : QDateTime::currentDateTime();
            // Both conditions must hold: a clip in the Image category that shows no picture gets
            // no image reader. If the picture can't be had later, the reader returns a null image.
            if (clip.category == QStringLiteral("Image") && clip.showsPicture())
                actions->readMainImage = [clip] {
                    const std::optional<ClipPicture> picture = clip.picture();
                    return picture ? picture->image() : QImage();
                };
            actions->svgURL = clip.svgStrURL;
            // The menu is built last, after the fields and readers above have been filled in for
            // this clip.
            actions->buildActionMenu(menu);
        };
    m_listStack->addWidget(m_noClipSet);
    m_listStack->addWidget(m_clipColumn);
    m_inner->addWidget(m_listStack);
    m_detail = new DetailColumn(*m_state, m_services, *m_detailActions);
    m_inner->addWidget(m_detail);
    // The detail column weighs twice as much as the clip list when width is shared out; Qt also
    // takes the starting sizes into account, so the split is not exactly one to two.
    m_inner->setStretchFactor(0, 1);
    m_inner->setStretchFactor(1, 2);
    m_outer->addWidget(m_inner);
    // With a stretch of 0 the sidebar keeps its width while the window is resized, and the list
    // and detail columns take up the difference. The sizes 180 and 620 set the starting
    // proportion; Qt fits them to the real width.
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    m_outer->setSizes({180, 620});

    // The splitter goes into the drop area's inner widget and becomes its child, so it is deleted
    // with the drop area in the destructor.
    auto* dropLayout = new QVBoxLayout(m_dropView->dropView());
    dropLayout->setContentsMargins(0, 0, 0, 0);
    dropLayout->addWidget(m_outer);

    m_notice = new SpokenNotice(SpokenNotice::Seen::ByScreenReadersOnly, this);
    m_notice->setObjectName(QStringLiteral("ClipManagerNotice"));
    connect(m_detail->toolbar(), &DetailToolbar::toggleClipInfoPressed, this,
            &ClipManagerView::toggleClipInfo);
    // The toolbar's sidebar button, on its second press, switches the
    // detail column of every window.
    connect(&m_services.guiUpdates, &GuiUpdateRequests::detailColumnToggleRequested, this,
            &ClipManagerView::toggleDetail);
    connect(m_detail->toolbar(), &DetailToolbar::saveClipToFilePressed, this,
            &ClipManagerView::saveClipToFile);
    connect(m_detail->toolbar(), &DetailToolbar::openHelpPressed, this, &ClipManagerView::openHelp);
    connect(m_detail, &DetailColumn::badgeTapped, this, &ClipManagerView::copyInfo);

    // This view is the receiver of the refresh connections, so the disconnect in the destructor
    // cuts them along with the view's own.
    m_refresh->listenTo(m_services.guiUpdates, this);
    connect(m_state, &ClipManagerState::alertRequested, this, &ClipManagerView::onShowAlert);
    connect(&m_services.guiUpdates, &GuiUpdateRequests::clipRowColoursChanged, this, [this] {
        // Colours are worked out first and announced afterwards, so the redraw already sees the
        // new ones.
        m_actions->recolourRows();
        m_state->notify();
    });
    if (m_services.appearance)
        connect(m_services.appearance, &Appearance::darkModeChanged, this, [this] {
            m_actions->recolourRows();
            m_state->notify();
        });
    // An edit still open when the program quits is kept.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { m_actions->saveBeforeQuit(); });

    // Connected once all the widgets render() touches exist. The direct call that follows brings
    // them in line with the starting state, for which no change was emitted.
    connect(m_state, &ClipManagerState::changed, this, &ClipManagerView::render);
    render();
}

// Runs on each change of the state and only sets visibility and the detail column's content, so
// calling it again with the same state is harmless.
void ClipManagerView::render()
{
    const ClipManagerState& state = *m_state;
    m_clipSetSidebar->setVisible(m_sidebarShown);
    // The cast gives both branches of the conditional one common pointer type.
    m_listStack->setCurrentWidget(state.selectedClipSet() ? static_cast<QWidget*>(m_clipColumn)
                                                          : m_noClipSet);
    // The switch and the selection must both agree. If the last clip is deselected while the
    // switch is on, the column hides but the switch stays on, so the column returns with the next
    // selected clip.
    const bool detailShown = state.detailShown() && state.selectedClip().has_value();
    m_detail->setVisible(detailShown);
    // A hidden column is not refilled; it catches up in the render that shows it again.
    if (detailShown)
        m_detail->showState(state);
}

void ClipManagerView::toggleSidebar()
{
    // Sidebar visibility belongs to this view and not to the shared state, so no notify() is sent;
    // the sidebar, the clip column and the window frame are each told directly.
    m_sidebarShown = !m_sidebarShown;
    m_clipSetSidebar->setVisible(m_sidebarShown);
    m_clipColumn->showSidebarShown(m_sidebarShown);
    // The frame is updated only when the view sits in a ClipManagerWindow; in another top-level
    // window this step is skipped.
    if (auto* frame = qobject_cast<ClipManagerWindow*>(window()))
        frame->showSidebarShown(m_sidebarShown);
    sayShown(QStringLiteral("Clip sets"), m_sidebarShown);
}

void ClipManagerView::toggleDetail()
{
    // Each view flips its own switch. If a request for all windows arrives while one shows the
    // column and another hides it, the two trade places.
    m_state->setDetailShown(!m_state->detailShown());
    m_state->notify();
    sayShown(QStringLiteral("Clip details"), m_state->detailShown());
}

void ClipManagerView::toggleClipInfo()
{
    // The announcement reads the state after the action has run, so it names the new setting.
    m_actions->toggleClipInfo();
    sayShown(QStringLiteral("Clip information"), m_state->clipInfoShown());
}

void ClipManagerView::sayShown(const QString& pane, bool shown)
{
    // A toggle can reach several windows at once, and only the active one should speak. With no
    // active window in the application there is nothing to compare with, so the notice is still
    // given.
    const QWidget* active = QApplication::activeWindow();
    if (active && active != window())
        return;
    m_notice->say(shown ? QStringLiteral("%1 shown").arg(pane)
                        : QStringLiteral("%1 hidden").arg(pane));
}

void ClipManagerView::copyInfo()
{
    // A screen reader hears the copy made, as the version's Copy says it.
    QPointer<SpokenNotice> notice = m_notice;
    // The callback may run after this view is gone, so it holds a guarded pointer that turns null
    // with the notice, and not the view itself.
    m_actions->copyInfo([notice] {
        if (notice)
            notice->say(QStringLiteral("Clip Information Copied"));
    });
}

void ClipManagerView::openHelp()
{
    if (!m_services.desktopApps)
        return;
    const QUrl url = WebLink::manualSectionUrl(WebLink::ManualSection::ClipManager);
    if (url.isValid())
        m_services.desktopApps->openUrl(url);
}

void ClipManagerView::saveClipToFile()
{
    // The file holds the text as edited: a changed text is saved first (its
    // write reloads the view model and selects the clip again).
    m_actions->saveEditedText();
    // Checked after the save, because the reload it causes can leave no clip selected.
    if (!m_state->selectedClip())
        return;
    // A copy is taken so that a change of selection during the save can't alter the clip being
    // written.
    const ManagerClip clip = *m_state->selectedClip();
    if (m_services.saveClipToFile)
        m_services.saveClipToFile(clip);
    else
        ClipFileSaving::saveClipToFile(clip, m_services.alert, this);
}

void ClipManagerView::onShowAlert(const QString& message)
{
    // Only a null message is turned away, with a line in the log; an empty but non-null one is
    // still shown.
    if (message.isNull()) {
        qWarning().noquote() << QStringLiteral(
            "An alert for the clip manager came without its message");
        return;
    }
    // Stored before the pending check, so a later message replaces an earlier one that is still
    // waiting: if "A" and then "B" are asked for in one turn, a single alert shows "B".
    m_alertMessage = message;
    if (m_alertPending)
        return;
    // Shown once the emit that asked for it has returned, with the latest
    // message asked for by then.
    m_alertPending = true;
    Dispatch::mainAsync(this, [this] {
        showAlert(m_services.alert, QStringLiteral("Error"), m_alertMessage, this);
        m_alertPending = false;
    });
}

void ClipManagerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored, and don't count as a new appearance.
    if (event->spontaneous() || m_appeared)
        return;
    // Set before the preparation, so a show event arriving while it runs does not start it a
    // second time.
    m_appeared = true;
    m_actions->prepareOnAppear();
}

void ClipManagerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimising is not a disappearance, and a hide without an earlier counted show has nothing to
    // save.
    if (event->spontaneous() || !m_appeared)
        return;
    // Clearing the flag lets the next show prepare the content afresh.
    m_appeared = false;
    m_actions->saveOnDisappear();
}
