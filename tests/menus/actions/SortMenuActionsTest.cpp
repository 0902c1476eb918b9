/*
 * Drives the three sort choices of `SortMenuActions` against a settings file in a temporary folder
 * and records which signals follow. Both receivers append to one list and read the setting as they
 * run, so a single comparison covers the stored value, the order of the two signals and the fact
 * that the value is stored first.
 */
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
    // Context object for both connections. It is declared after the things the lambdas refer to,
    // so it is destroyed before them and takes the connections with it.
    QObject owner;
    // Receivers read the new value already.
    QObject::connect(&guiUpdates, &GuiUpdateRequests::clipSortOrderChanged, &owner, [&] {
        posted << QStringLiteral("clipSortOrderChanged:") +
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
    // Choosing the order already in force still sends both signals.
    actions.sortByPosition();
    EXPECT_EQ(posted, (QStringList{
                          QStringLiteral("clipSortOrderChanged:SortAlphabetically"),
                          QStringLiteral("refreshMainMenu::SortAlphabetically"),
                          QStringLiteral("clipSortOrderChanged:SortByDate"),
                          QStringLiteral("refreshMainMenu::SortByDate"),
                          QStringLiteral("clipSortOrderChanged:SortByPosition"),
                          QStringLiteral("refreshMainMenu::SortByPosition"),
                          QStringLiteral("clipSortOrderChanged:SortByPosition"),
                          QStringLiteral("refreshMainMenu::SortByPosition"),
                      }));
    // A second `Settings` on the same path reads the value back from the file.
    EXPECT_EQ(Settings(settings.filePath()).stringForKey(DefaultsKey::SortMenu),
              QStringLiteral("SortByPosition"));
}
