#pragma once

#include <QObject>
#include <QString>

class GuiUpdateRequests;
class Settings;

// The three choices of how the clips of a clip set are ordered: each stores
// its value in "SortMenu", writes the settings at once, then tells the clip
// manager (clipSortOrderChanged) and the tray's menus (trayMenuRefresh) to
// reload, in that order.
class SortMenuActions : public QObject {
    Q_OBJECT
public:
    SortMenuActions(Settings& settings, GuiUpdateRequests& guiUpdates, QObject* parent = nullptr);

    void sortAlphabeticaly();
    void sortByDate();
    void sortByPosition();
    void saveSortMenu(const QString& value);

private:
    Settings& m_settings;
    GuiUpdateRequests& m_guiUpdates;
};
