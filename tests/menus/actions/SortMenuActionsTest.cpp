#include "menus/actions/SortMenuActions.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SortMenuActionsTest, EachChoiceIsStoredThenTheMenusAreToldInOrder)
{
    QTemporaryDir folder;
    Settings settings(folder.filePath(QStringLiteral("settings.plist")));
    NotificationCenter notifications;
    QStringList posted;
    QObject owner;
    for (const char* channel : {"UpdateGUI", "refreshMainMenu"}) {
        notifications.addObserver(QString::fromLatin1(channel), &owner, [&](const Notification& n) {
            // Observers read the new value already.
            posted << n.name + QLatin1Char(':') + n.object + QLatin1Char(':') +
                          settings.stringForKey(DefaultsKey::SortMenu);
        });
    }
    SortMenuActions actions(settings, notifications);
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
