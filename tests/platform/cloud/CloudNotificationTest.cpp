/*
 * Checks the round trip between a cloud notification and the dictionary a push carries. userInfo()
 * writes a notification out and fromRemoteNotificationDictionary() reads it back, giving no value
 * when the dictionary holds no cloud push. The first test sends notifications through both and
 * compares what comes out; the second feeds hand-made dictionaries to the reader alone.
 */
#include "platform/cloud/CloudNotification.h"

#include <gtest/gtest.h>

namespace {

TEST(CloudNotificationTest, APushDictionaryTurnsBackIntoItsNotification)
{
    const CloudNotification sent(CloudNotification::Type::Database, QStringLiteral("Private"),
                                 QStringLiteral("iCloud.com.corvalstone.tessarinenew"),
                                 QStringLiteral("Tessarine (Private) was changed!"));
    const auto back = CloudNotification::fromRemoteNotificationDictionary(sent.userInfo());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->notificationType(), CloudNotification::Type::Database);
    EXPECT_EQ(back->subscriptionID(), QStringLiteral("Private"));
    EXPECT_EQ(back->containerIdentifier(), QStringLiteral("iCloud.com.corvalstone.tessarinenew"));
    EXPECT_EQ(back->alertBody(), QStringLiteral("Tessarine (Private) was changed!"));

    // These carry no container or alert text, so the type has to survive without them.
    for (auto type : {CloudNotification::Type::Query, CloudNotification::Type::RecordZone}) {
        const auto other = CloudNotification::fromRemoteNotificationDictionary(
            CloudNotification(type, QStringLiteral("s")).userInfo());
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(other->notificationType(), type);
    }
}

TEST(CloudNotificationTest, ForeignOrBrokenDictionariesAreNoCloudPush)
{
    EXPECT_FALSE(CloudNotification::fromRemoteNotificationDictionary({}).has_value());
    EXPECT_FALSE(CloudNotification::fromRemoteNotificationDictionary(
                     {{QStringLiteral("aps"), QVariantMap{}}})
                     .has_value());
    // The "ck" key alone is not enough: its value must itself be a dictionary.
    EXPECT_FALSE(CloudNotification::fromRemoteNotificationDictionary(
                     {{QStringLiteral("ck"), QStringLiteral("not a dictionary")}})
                     .has_value());
    // A cloud push without a subscription ID.
    const auto unnamed = CloudNotification::fromRemoteNotificationDictionary(
        {{QStringLiteral("ck"), QVariantMap{{QStringLiteral("met"), QVariantMap{}}}}});
    // An empty "met" still counts as a cloud push, so a caller has to look at the subscription ID
    // itself and can't take a value as proof of one.
    ASSERT_TRUE(unnamed.has_value());
    EXPECT_TRUE(unnamed->subscriptionID().isEmpty());
}

} // namespace
