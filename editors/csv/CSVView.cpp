/*
 * Shows a CSV file in a table and reads it on a worker thread. loadCSV() starts a read under a new
 * generation number, and takeDocument() puts the result into the data model back on the view's
 * thread, if no later load has begun. Nothing is read before the view is first shown; from then on
 * a new URL is loaded at once.
 */
#include "editors/csv/CSVView.h"

#include "editors/csv/CSVDataModel.h"
#include "editors/csv/CSVDocument.h"
#include "editors/csv/CSVTableModel.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kColumnWidth = 150;
constexpr int kHeaderHeight = 24;

void sayWhyReadOnly(const CSVDocument& document, const QUrl& url)
{
    const QString path = url.toDisplayString(QUrl::PreferLocalFile);
    switch (document.lock()) {
    case CSVDocument::Lock::unknownEncoding:
        qWarning("CSV file %s is neither UTF-8 nor UTF-16 with a byte-order mark: it opens "
                 "read-only",
                 qPrintable(path));
        break;
    case CSVDocument::Lock::unclosedQuote:
        qWarning("CSV file %s has a quoted field that is never closed: it opens read-only",
                 qPrintable(path));
        break;
    case CSVDocument::Lock::none:
        break;
    }
}

} // namespace

// The members are declared in this order, so the data model exists when the table model takes a
// reference to it.
CSVView::CSVView(const QUrl& url, QWidget* parent)
    : QWidget(parent), m_url(url), m_model(new CSVDataModel(this)),
      m_tableModel(new CSVTableModel(*m_model, this)), m_table(new QTableView(this))
{
    m_model->setFileURL(url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));

    m_table->setModel(m_tableModel);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(true);
    m_table->setGridStyle(Qt::SolidLine);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_table->verticalHeader()->hide();
    QHeaderView* header = m_table->horizontalHeader();
    header->setDefaultSectionSize(kColumnWidth);
    header->setMinimumHeight(kHeaderHeight);
    // Dragging a header moves a column in the view only; the model's column numbers, which edits
    // use, stay the same.
    header->setSectionsMovable(true);
    header->setSectionsClickable(false);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
}

// A read still under way finishes on its own; its result is dropped.
CSVView::~CSVView() = default;

void CSVView::setUrl(const QUrl& url)
{
    if (url == m_url)
        return;
    m_url = url;
    // The old file's rows go at once: an edit made before the new file is
    // read would write them into the new one.
    m_model->setDocument(CSVDocument());
    m_model->setFileURL(url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
    // Before the first show only the URL is kept, and showEvent() loads whichever one is current
    // by then.
    if (m_shown)
        loadCSV();
}

void CSVView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Hiding and showing the view again does not read the file again.
    if (!m_shown) {
        m_shown = true;
        loadCSV();
    }
}

void CSVView::loadCSV()
{
    if (m_url.isEmpty())
        return;
    const quint64 generation = ++m_generation;
    // A URL that is not a local file gives an empty path and so an empty document, which still
    // arrives through takeDocument() and sends loaded().
    const QString path = m_url.isLocalFile() ? m_url.toLocalFile() : QString();
    auto* watcher = new QFutureWatcher<CSVDocument>(this);
    // Connected before the future is set, so that even a read that ends at once is noticed. The
    // worker gets only a copy of the path and never touches the view.
    connect(watcher, &QFutureWatcher<CSVDocument>::finished, this,
            [this, watcher, generation] { takeDocument(watcher, generation); });
    watcher->setFuture(QtConcurrent::run(
        [path] { return path.isEmpty() ? CSVDocument() : CSVDocument::read(path); }));
}

void CSVView::takeDocument(QFutureWatcher<CSVDocument>* watcher, quint64 generation)
{
    // Comes before the generation test so that a dropped read's watcher is freed too. It is
    // deleted later because its own signal is still being handled.
    watcher->deleteLater();
    // A read overtaken by a newer URL is dropped.
    if (generation != m_generation)
        return;
    CSVDocument document = watcher->result();
    // Must come before the move below, which gives the document's contents away.
    sayWhyReadOnly(document, m_url);
    m_model->setDocument(std::move(document));
    Q_EMIT loaded();
}
