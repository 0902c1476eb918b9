// The service-status window: its empty table, the toggle of its action and
// the light each row shows.

#include "preferences/sync/ServiceStatusWindow.h"

#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

Service::Event event(std::optional<qint64> end, const char* status)
{
    Service::Event made;
    if (end)
        made.epochEndDate = QDateTime::fromMSecsSinceEpoch(*end, Qt::UTC);
    made.message = QStringLiteral("m");
    made.eventStatus = QString::fromLatin1(status);
    return made;
}

TEST(ServiceStatusWindowTest, RowsShowGreenRedOrYellowAndTheAccountRowItsSignIn)
{
    struct Case {
        const char* name;
        Service service;
        bool signedIn;
        const char* icon;
    };
    const QUrl account(QStringLiteral("Corvalstone"));
    const Case cases[] = {
        {"no events", {"A", std::nullopt, {}}, false, "icon_green"},
        {"ended and resolved", {"A", std::nullopt, {event(10, "resolved")}}, false, "icon_green"},
        {"ended, other status",
         {"A", std::nullopt, {event(10, "completed")}},
         false,
         "icon_yellow"},
        {"Resolved is not resolved",
         {"A", std::nullopt, {event(10, "Resolved")}},
         false,
         "icon_yellow"},
        {"last one open",
         {"A", std::nullopt, {event(10, "resolved"), event(std::nullopt, "x")}},
         false,
         "icon_red"},
        {"open one first",
         {"A", std::nullopt, {event(std::nullopt, "x"), event(10, "resolved")}},
         false,
         "icon_red"},
        {"account, signed in", {"Cloud", account, {event(std::nullopt, "x")}}, true, "icon_green"},
        {"account, signed out", {"Cloud", account, {}}, false, "icon_red"},
        {"other address", {"A", QUrl("https://Corvalstone"), {}}, false, "icon_green"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceStatusWindow::iconName(c.service, c.signedIn), c.icon) << c.name;
}

TEST(ServiceStatusWindowTest, TheWindowOpensEmptyAndItsActionShowsItAgainInFront)
{
    bool signedIn = true;
    ServiceStatusWindow controller([&] { return signedIn; });
    EXPECT_FALSE(controller.isWindowVisible());
    controller.openServiceStatus();
    ASSERT_TRUE(controller.isWindowVisible());
    EXPECT_EQ(controller.tableView()->model()->rowCount(), 0);
    QWidget* first = controller.window();
    controller.openServiceStatus();
    EXPECT_TRUE(controller.isWindowVisible());
    EXPECT_EQ(controller.window(), first);
    first->close();
    EXPECT_FALSE(controller.isWindowVisible());
    controller.openServiceStatus();
    EXPECT_TRUE(controller.isWindowVisible());

    // A service placed in the list shows its name and light.
    controller.setAllServices({{"Cloud", QUrl("Corvalstone"), {}}, {"Mail", std::nullopt, {}}});
    QAbstractItemModel* rows = controller.tableView()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->data(rows->index(1, 0)).toString(), "Mail");
    EXPECT_EQ(rows->data(rows->index(0, 0), Qt::UserRole).toString(), "icon_green");
    signedIn = false;
    EXPECT_EQ(rows->data(rows->index(0, 0), Qt::UserRole).toString(), "icon_red");
    EXPECT_FALSE(rows->data(rows->index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
}

} // namespace
