/*
 * Each sort choice hands its own constant to saveSortMenu, which stores it and sends both signals,
 * so the three differ only in the value.
 */
#include "menus/actions/SortMenuActions.h"

#include "app/windows/GuiUpdateRequests.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

SortMenuActions::SortMenuActions(Settings& settings, GuiUpdateRequests& guiUpdates, QObject* parent)
    : QObject(parent), m_settings(settings), m_guiUpdates(guiUpdates)
{}

void SortMenuActions::sortAlphabeticaly()
{
    saveSortMenu(QString(SortMenuValue::SortAlphabetically));
}

void SortMenuActions::sortByDate()
{
    saveSortMenu(QString(SortMenuValue::SortByDate));
}

void SortMenuActions::sortByPosition()
{
    saveSortMenu(QString(SortMenuValue::SortByPosition));
}

void SortMenuActions::saveSortMenu(const QString& value)
{
    m_settings.setString(DefaultsKey::SortMenu, value);
    m_settings.synchronize();
    // Both signals come after the store, so a listener connected directly reads the new order.
    Q_EMIT m_guiUpdates.clipSortOrderChanged();
    Q_EMIT m_guiUpdates.trayMenuRefresh();
}
