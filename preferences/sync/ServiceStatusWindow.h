#pragma once

#include "sync/status/StatusResponse.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QObject>

#include <functional>

class QTableView;
class QWidget;

// The service-status window: a one-column table of online services, each
// with a coloured status light: green with no incidents or a resolved one,
// red while one is still going on, yellow otherwise; the row whose address
// reads "Corvalstone" shows whether the Cloud account is signed in instead.
// Nothing fills the list yet, so the window opens with an empty table. One
// window per run, made on first use; closing it only hides it.
class ServiceStatusWindow : public QObject {
    Q_OBJECT
public:
    // signedIn tells whether the Cloud account is there; null: it isn't.
    explicit ServiceStatusWindow(std::function<bool()> signedIn = {}, QObject* parent = nullptr);
    ~ServiceStatusWindow() override;

    const QList<Service>& allServices() const { return m_model->services(); }
    void setAllServices(const QList<Service>& services) { m_model->setServices(services); }

    // The window, made on the first call.
    QWidget* window();
    bool isWindowVisible() const;
    // Shows the window, raised and active.
    void showWindow();
    // Closes the window when it is visible, then shows it in front.
    void openServiceStatus();
    QTableView* tableView() const { return m_tableView; }

    // The light of a row: "icon_green", "icon_red" or "icon_yellow".
    static QString iconName(const Service& service, bool signedIn);
    // The light by that name, drawn (an unknown name gives a grey one).
    static QIcon statusIcon(const QString& name);

    class Rows : public QAbstractTableModel {
    public:
        Rows(std::function<bool()> signedIn, QObject* parent);
        const QList<Service>& services() const { return m_services; }
        void setServices(const QList<Service>& services);
        int rowCount(const QModelIndex& parent = {}) const override;
        int columnCount(const QModelIndex& parent = {}) const override;
        QVariant data(const QModelIndex& index, int role) const override;
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    private:
        std::function<bool()> m_signedIn;
        QList<Service> m_services;
    };

private:
    Rows* m_model;
    QWidget* m_window = nullptr;
    QTableView* m_tableView = nullptr;
};
