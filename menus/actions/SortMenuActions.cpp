#include "menus/actions/SortMenuActions.h"

#include "foundation/vocabulary/NotificationNames.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"

SortMenuActions::SortMenuActions(Settings& settings, NotificationCenter& notifications,
                                 QObject* parent)
    : QObject(parent), m_settings(settings), m_notifications(notifications)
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
    m_notifications.post(QString(NotificationName::UpdateGUI),
                         QString(UpdateGUIMessage::UpdateSortMenu));
    m_notifications.post(QString(NotificationName::refreshMainMenu));
}
