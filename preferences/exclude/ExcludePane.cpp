/*
 * Lists the installed applications in a table of check boxes and stores the ticks. prepareToShow()
 * calls appList(), which gathers the applications on a worker thread; back on the GUI thread the
 * result is joined with the stored names into m_rows, and fillRows() builds the table items in
 * batches until it emits listed(). Each of these steps carries the generation it began with, so a
 * newer listing makes older results and batches drop out. m_filling tells the pane's own changes
 * to the model from the user's, which checkBoxClicked() writes to the settings.
 */
#include "preferences/exclude/ExcludePane.h"

#include "foundation/controls/CheckListTable.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/core/Settings.h"
#include "preferences/window/PaneHeader.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>

ExcludePane::ExcludePane(const PreferencesServices& services, QWidget* parent)
    : PreferencesPane(parent), m_services(services)
{
    setObjectName(QStringLiteral("ExcludePane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualSection(WebLink::ManualSection::Exclude); }, this);
    column->addWidget(m_header);
    auto* caption = new QLabel(QStringLiteral(
        "Tessarine doesn't keep what a ticked application copies, and pastes nothing into it, "
        "while it is in front."));
    caption->setWordWrap(true);
    column->addWidget(caption);

    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Application"), QStringLiteral("Name")});
    m_table = new CheckListTable;
    m_table->setObjectName(QStringLiteral("appTable"));
    m_table->setAccessibleName(QStringLiteral("Applications"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(26);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setColumnWidth(AppColumn, 260);
    m_table->setIconSize(QSize(20, 20));
    m_table->setMinimumSize(560, 340);
    column->addWidget(m_table, 1);

    m_progressView = new QWidget;
    m_progressView->setObjectName(QStringLiteral("progressView"));
    auto* progressRow = new QHBoxLayout(m_progressView);
    progressRow->setContentsMargins(0, 0, 0, 0);
    m_progressLbl = new QLabel(QStringLiteral("Looking for installed applications..."));
    m_progressLbl->setObjectName(QStringLiteral("progressLbl"));
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    // An empty range makes the bar show a busy indicator, as the number of applications isn't
    // known beforehand.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setMaximumWidth(160);
    progressRow->addWidget(m_progressLbl);
    progressRow->addWidget(m_progressBar);
    progressRow->addStretch(1);
    m_progressView->hide();
    column->addWidget(m_progressView);

    // itemChanged also comes for changes made by code and for changes other than ticks, so the
    // slot has to sort them out.
    connect(m_model, &QStandardItemModel::itemChanged, this, &ExcludePane::checkBoxClicked);
}

ExcludePane::~ExcludePane() = default;

void ExcludePane::prepareToShow()
{
    m_header->setVersionTitle();
    appList();
}

void ExcludePane::appList()
{
    ++m_listing;
    // Two quick calls take generations 1 and 2. When the first finishes, m_generation is already
    // 2, so its result is dropped and the progress line stays up for the second.
    const quint64 generation = ++m_generation;
    m_progressView->show();
    m_progressBar->setRange(0, 0);
    // The workspace lives as long as the program; the pane may not, so the
    // answer comes back through a watcher the pane owns.
    DesktopApplications* desktopApps = &m_services.desktopApps;
    auto* watcher = new QFutureWatcher<QList<ApplicationInfo>>(this);
    connect(watcher, &QFutureWatcher<QList<ApplicationInfo>>::finished, this,
            [this, watcher, generation] {
                watcher->deleteLater();
                // Counted down for an outdated listing too; otherwise isListing() would stay true
                // for good.
                --m_listing;
                if (generation != m_generation)
                    return;
                m_progressView->hide();
                // The stored names are read now and not when the listing began, so ticks made in
                // the old table meanwhile are kept.
                showRows(
                    excludedAppRows(watcher->result(), storedExcludedApps(m_services.settings)));
            });
    // The future is set after the connection is made, so even a very quick listing finds its
    // handler in place. The worker captures just the applications object, never the pane.
    watcher->setFuture(
        QtConcurrent::run([desktopApps] { return desktopApps->installedApplications(); }));
}

void ExcludePane::showRows(QList<ExcludedAppRow> rows)
{
    m_rows = std::move(rows);
    m_filledRows = 0;
    m_filling = true;
    // Going to zero rows deletes the old items. The full count is then set at once, so the table
    // has its final length while the batches fill it from the top.
    m_model->setRowCount(0);
    m_model->setRowCount(int(m_rows.size()));
    m_filling = false;
    fillRows(0, m_generation);
}

void ExcludePane::fillRows(int first, quint64 generation)
{
    // A newer listing took over.
    if (generation != m_generation)
        return;
    // Each row looks up its icon in the theme: a few rows per turn of the
    // event loop, so a long list never holds up the window.
    const int end = std::min(int(m_rows.size()), first + kRowsPerTurn);
    // Covers the whole batch, so that putting items into the model is not taken for a click and
    // stored.
    m_filling = true;
    for (int index = first; index < end; ++index) {
        const ExcludedAppRow& row = m_rows[index];
        auto* app = new QStandardItem(m_services.desktopApps.icon(row.application),
                                      row.application.displayName);
        app->setCheckable(true);
        app->setCheckState(row.excluded ? Qt::Checked : Qt::Unchecked);
        app->setToolTip(row.application.url);
        auto* name = new QStandardItem(row.name());
        name->setCheckable(false);
        // The table row equals the index in m_rows; checkBoxClicked() relies on this to find the
        // application. The model takes ownership of both items.
        m_model->setItem(index, AppColumn, app);
        m_model->setItem(index, NameColumn, name);
    }
    m_filling = false;
    m_filledRows = end;
    // With 120 rows the batches are 0 to 49, 50 to 99 and 100 to 119, and then listed() is
    // emitted. An empty list gets there in the first call.
    if (end < m_rows.size()) {
        // With the pane as its context, a waiting batch is dropped when the pane is destroyed.
        QTimer::singleShot(0, this, [this, end, generation] { fillRows(end, generation); });
        return;
    }
    Q_EMIT listed();
}

void ExcludePane::checkBoxClicked(QStandardItem* item)
{
    if (m_filling || item->column() != AppColumn || item->row() >= m_rows.size())
        return;
    ExcludedAppRow& row = m_rows[item->row()];
    const bool excluded = item->checkState() == Qt::Checked;
    // A change that left the tick as it was, such as a new text or icon, needs no writing.
    if (row.excluded == excluded)
        return;
    row.excluded = excluded;
    // The stored list is read afresh and merged, so names without a row survive the rewrite.
    const QStringList names = excludedAppsToStore(m_rows, storedExcludedApps(m_services.settings));
    QVariantList list;
    for (const QString& name : names)
        list.append(name);
    m_services.settings.setArray(DefaultsKey::ExcludedAppsList, list);
    m_services.settings.synchronize();
}
