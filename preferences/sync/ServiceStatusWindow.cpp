/*
 * Shows a list of services as a table with one coloured light per row. The nested model holds the
 * list and answers the view's requests; for each light it asks iconName() to pick a colour name
 * and statusIcon() to draw it. The window and its view are built by the first window() call and
 * then kept, so the model exists before any view and can be filled while no window has been made.
 */
#include "preferences/sync/ServiceStatusWindow.h"

#include "foundation/controls/WindowCloseKeys.h"
#include "sync/status/StatusProvider.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

ServiceStatusWindow::Rows::Rows(std::function<bool()> signedIn, QObject* parent)
    : QAbstractTableModel(parent), m_signedIn(std::move(signedIn))
{}

void ServiceStatusWindow::Rows::setServices(const QList<Service>& services)
{
    // The reset tells an attached view to drop its old indexes and read all rows again.
    beginResetModel();
    m_services = services;
    endResetModel();
}

int ServiceStatusWindow::Rows::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent must report 0, as Qt expects of a table model.
    return parent.isValid() ? 0 : int(m_services.size());
}

int ServiceStatusWindow::Rows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ServiceStatusWindow::Rows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() >= m_services.size())
        return {};
    const Service& service = m_services.at(index.row());
    if (role == Qt::DisplayRole)
        return service.serviceName;
    // The sign-in callback is asked on each request rather than stored; an empty callback counts
    // as signed out.
    if (role == Qt::DecorationRole)
        return statusIcon(iconName(service, m_signedIn && m_signedIn()));
    if (role == Qt::UserRole)
        return iconName(service, m_signedIn && m_signedIn());
    return {};
}

QVariant ServiceStatusWindow::Rows::headerData(int section, Qt::Orientation orientation,
                                               int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section == 0)
        return QStringLiteral("Service");
    return {};
}

ServiceStatusWindow::ServiceStatusWindow(std::function<bool()> signedIn, QObject* parent)
    : QObject(parent), m_model(new Rows(std::move(signedIn), this))
{}

ServiceStatusWindow::~ServiceStatusWindow()
{
    // The window has no parent widget, so it is deleted here. This runs before QObject deletes its
    // children, so the view goes before the model it reads. Deleting null is fine when no window
    // was made.
    delete m_window;
}

QString ServiceStatusWindow::iconName(const Service& service, bool signedIn)
{
    // This row is decided by the sign-in alone; its events are not looked at.
    if (service.redirectUrl && service.redirectUrl->toString() == QLatin1String("Corvalstone"))
        return signedIn ? QStringLiteral("icon_green") : QStringLiteral("icon_red");
    const std::optional<Service::Event> latest = StatusProvider::latestEvent(service);
    if (!latest)
        return QStringLiteral("icon_green");
    // The order matters: an active latest event gives red even when another event is resolved.
    // Once the latest is inactive, one event whose status contains "resolved" is enough for green,
    // and yellow is left for the rest.
    if (StatusProvider::isActive(*latest))
        return QStringLiteral("icon_red");
    for (const Service::Event& event : service.events)
        if (event.eventStatus.contains(QLatin1String("resolved")))
            return QStringLiteral("icon_green");
    return QStringLiteral("icon_yellow");
}

QIcon ServiceStatusWindow::statusIcon(const QString& name)
{
    QColor colour(0x9e, 0x9e, 0x9e);
    if (name == QLatin1String("icon_green"))
        colour = QColor(0x34, 0xc7, 0x59);
    else if (name == QLatin1String("icon_red"))
        colour = QColor(0xff, 0x3b, 0x30);
    else if (name == QLatin1String("icon_yellow"))
        colour = QColor(0xff, 0xcc, 0x00);
    // Drawn at 32 pixels, twice the 16 the table asks for. The circle spans 4.5 to 27.5, which
    // leaves a clear margin for its darker outline.
    QPixmap light(32, 32);
    light.fill(Qt::transparent);
    QPainter painter(&light);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(4.5, 4.5, 23, 23));
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(light);
}

QWidget* ServiceStatusWindow::window()
{
    if (m_window)
        return m_window;
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("ServiceStatusWindow"));
    m_window->setWindowTitle(QStringLiteral("Service Status"));
    closeOnKeys(m_window, ClosingKeys::CtrlWAndEscape);
    // Closing must only hide the window, because m_window and m_tableView are kept and used again.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* column = new QVBoxLayout(m_window);
    m_tableView = new QTableView(m_window);
    m_tableView->setObjectName(QStringLiteral("idColumn"));
    m_tableView->setModel(m_model);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setShowGrid(false);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setIconSize(QSize(16, 16));
    column->addWidget(m_tableView);
    m_window->resize(360, 420);
    return m_window;
}

bool ServiceStatusWindow::isWindowVisible() const
{
    return m_window && m_window->isVisible();
}

void ServiceStatusWindow::showWindow()
{
    QWidget* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ServiceStatusWindow::openServiceStatus()
{
    // close() hides the window without deleting it, so showWindow() can show the same one again.
    if (isWindowVisible())
        m_window->close();
    showWindow();
}
