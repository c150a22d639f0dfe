/*
 * Checks the ad switches, the JSON form of the ad settings and the naming of ad positions. The
 * switches are static members shared by the whole process, so the first test reads the defaults
 * before it changes the override. The other two tests work on values of their own.
 */
#include "AdsHelper.h"
#include "Data/AdPositions.h"

#include <gtest/gtest.h>

namespace {

using Pellora::AdPositions;
using Pellora::AdsHelper;

// No other test of this executable changes the switches.
TEST(AdsHelperTest, StartsWithTheGateOpenAndTheBuiltInNetworks)
{
    EXPECT_TRUE(AdsHelper::ShowAdOverride);
    EXPECT_TRUE(AdsHelper::ShowAd());
    EXPECT_TRUE(AdsHelper::AdSetting.Adduplex);
    EXPECT_FALSE(AdsHelper::AdSetting.Microsoft);
    EXPECT_TRUE(AdsHelper::AdSetting.AdsJumbo);
    EXPECT_FALSE(AdsHelper::AdSetting.Affiliate);
    EXPECT_TRUE(AdsHelper::AdSetting.Version.isEmpty());

    AdsHelper::ShowAdOverride = false;
    EXPECT_FALSE(AdsHelper::ShowAd()) << "the gate follows the global switch";
    // Put back because the switch outlives this test. A failed EXPECT does not return, so this
    // line is still reached.
    AdsHelper::ShowAdOverride = true;
}

TEST(AdsSettingsTest, UsesTheMediationDocumentsKeys)
{
    // Adduplex is read from "addup"; the "adduplex" key says false here and must have no effect.
    const auto settings = CorvaneApi::Json::Parse<Pellora::AdsSettings>(
        R"({"addup":true,"affi":true,"mic":true,"AdsJumbo":true,"v":"3","adduplex":false})");
    EXPECT_TRUE(settings.Adduplex);
    EXPECT_TRUE(settings.Affiliate);
    EXPECT_TRUE(settings.Microsoft);
    EXPECT_TRUE(settings.AdsJumbo);
    EXPECT_EQ(settings.Version, QStringLiteral("3"));
    // The alternating flags expose a swap of two neighbouring fields.
    EXPECT_EQ(CorvaneApi::Json::Serialize(Pellora::AdsSettings{true, false, true, false, QStringLiteral("1")}),
              R"({"addup":true,"affi":false,"mic":true,"AdsJumbo":false,"v":"1"})");
}

TEST(AdPositionsTest, NamesEachPositionAndNothingElse)
{
    EXPECT_EQ(Pellora::AdPositionName(AdPositions::Center), QStringLiteral("Center"));
    EXPECT_EQ(Pellora::AdPositionName(AdPositions::Top), QStringLiteral("Top"));
    EXPECT_EQ(Pellora::AdPositionName(AdPositions::Bottom), QStringLiteral("Bottom"));
    EXPECT_EQ(Pellora::AdPositionName(AdPositions::Left), QStringLiteral("Left"));
    EXPECT_EQ(Pellora::AdPositionName(AdPositions::Right), QStringLiteral("Right"));
    // A value outside the enumeration gives an empty optional, not a fallback text.
    EXPECT_EQ(Pellora::AdPositionName(static_cast<AdPositions>(5)), std::nullopt);
    EXPECT_EQ(Pellora::AdPositionName(static_cast<AdPositions>(-1)), std::nullopt);
}

} // namespace
