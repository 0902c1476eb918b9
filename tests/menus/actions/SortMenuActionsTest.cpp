#include "menus/actions/SortMenuActions.h"
#include "app/windows/GuiUpdateRequests.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SortMenuActionsTest, EachChoiceIsStoredThenTheMenusAreToldInOrder)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    GuiUpdateRequests guiUpdates;
    QStringList posted;
    QObject owner;
    // Receivers read the new value already.
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipManagerUpdate, &owner,
                     [&](const QString& message) {
                         posted << QStringLiteral("UpdateGUI:") + message + QLatin1Char(':') +
                                       settings.stringForKey(DefaultsKey::SortMenu);
                     });
    QObject::connect(&guiUpdates, &GuiUpdateRequests::trayMenuRefresh, &owner, [&] {
        posted << QStringLiteral("refreshMainMenu::") +
                      settings.stringForKey(DefaultsKey::SortMenu);
    });
    SortMenuActions actions(settings, guiUpdates);
    actions.sortAlphabeticaly();
    actions.sortByDate();
    actions.sortByPosition();
    actions.sortByPosition();
    EXPECT_EQ(posted, (QStringList{
                          QStringLiteral("UpdateGUI:UpdateSortMenu:SortAlphabetically"),
                          QStringLiteral("refreshMainMenu::SortAlphabetically"),
                          QStringLiteral("UpdateGUI:UpdateSortMenu:SortByDate"),
                          QStringLiteral("refreshMainMenu::SortByDate"),
                          QStringLiteral("UpdateGUI:UpdateSortMenu:SortByPosition"),
                          QStringLiteral("refreshMainMenu::SortByPosition"),
                          QStringLiteral("UpdateGUI:UpdateSortMenu:SortByPosition"),
                          QStringLiteral("refreshMainMenu::SortByPosition"),
                      }));
    EXPECT_EQ(Settings(settings.filePath()).stringForKey(DefaultsKey::SortMenu),
              QStringLiteral("SortByPosition"));
}
