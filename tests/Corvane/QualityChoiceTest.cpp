/*
 * Checks the choices that QualityChoice makes for a player: which stream variant or clip rendition
 * a quality setting picks, which bitrate bounds follow from a list, and which resume fraction is
 * kept. The two picking tests are driven by fixture folders, where each JSON file becomes one
 * test, so a new case needs a file and no code. The folder is listed when the tests are
 * registered; a file's content is read only when its test runs.
 */
#include "TestEnvironment.h"
#include "UserControls/Players/QualityChoice.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using Corvane::QualityChoice::ChooseVariant;
using json = nlohmann::ordered_json;

QDir CasesDir(const QString& area = QStringLiteral("player-quality"))
{
    return QDir(CorvaneTest::FixturesDir(area));
}

// Gives bare file names, not paths, so each test joins its name to the folder again and must use
// the same area as its instantiation. Sorting by name keeps the order of the tests stable between
// machines.
std::vector<std::string> VariantCases(const QString& area = QStringLiteral("player-quality"))
{
    std::vector<std::string> names;
    for (const QString& name : CasesDir(area).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// A case's test name: its file name without ".json", other characters than letters and digits
// as underscores.
std::string CaseName(const ::testing::TestParamInfo<std::string>& info)
{
    // The 5 is the length of ".json", which the "*.json" filter guarantees. "live-720p.json"
    // becomes "live_720p". Two files that differ only in punctuation would get the same name, and
    // GoogleTest refuses duplicates.
    std::string name = info.param.substr(0, info.param.size() - 5);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Each case: the quality setting, the variants in playlist order, the name of the variant that
// plays (null: none).
class VariantChoiceTest : public ::testing::TestWithParam<std::string> { };

TEST_P(VariantChoiceTest, PicksTheVariantOfTheSetting)
{
    QFile file(CasesDir().filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Malformed JSON throws here, and at() throws below for a missing key, so a bad fixture fails
    // its own test instead of passing with defaults.
    const json fixture = json::parse(file.readAll().toStdString());
    QList<CorvaneApi::StreamSource> variants;
    for (const json& v : fixture.at("variants")) {
        CorvaneApi::StreamSource source;
        source.Quality = QString::fromStdString(v.at("q").get<std::string>());
        source.Height = v.at("h").get<int>();
        source.Bandwidth = v.at("bw").get<double>();
        source.URL = QStringLiteral("http://127.0.0.1/") + source.Quality;
        variants << source;
    }
    // The result is an optional index into the list, so the test looks up the name at that index
    // and compares it with the fixture's.
    const auto chosen = ChooseVariant(variants, fixture.at("quality").get<int>());
    // An expected null means nothing may be chosen. The return keeps the empty result from being
    // dereferenced below.
    if (fixture.at("expected").is_null()) {
        EXPECT_FALSE(chosen.has_value());
        return;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(variants[*chosen].Quality.toStdString(), fixture.at("expected").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantChoiceTest, ::testing::ValuesIn(VariantCases()), CaseName);

// Each case: the quality setting, a clip's renditions in the service's order (an id each, to
// tell equal heights apart), the id of the one that plays (null: none).
class ClipQualityChoiceTest : public ::testing::TestWithParam<std::string> { };

TEST_P(ClipQualityChoiceTest, PicksTheRenditionOfTheSetting)
{
    QFile file(CasesDir(QStringLiteral("clip-quality")).filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const json fixture = json::parse(file.readAll().toStdString());
    QList<CorvaneApi::GplData::Models::ClipQuality> renditions;
    QStringList ids;
    for (const json& r : fixture.at("renditions")) {
        // The ids run parallel to the renditions, so the chosen index is valid in both lists.
        ids << QString::fromStdString(r.at("id").get<std::string>());
        renditions.append({ 30, r.at("q").get<qint64>(), QStringLiteral("http://127.0.0.1/") + ids.back() });
    }
    const auto chosen = Corvane::QualityChoice::ChooseClipQuality(renditions, fixture.at("quality").get<int>());
    if (fixture.at("expected").is_null()) {
        EXPECT_FALSE(chosen.has_value());
        return;
    }
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(ids[*chosen].toStdString(), fixture.at("expected").get<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipQualityChoiceTest, ::testing::ValuesIn(VariantCases(QStringLiteral("clip-quality"))), CaseName);

TEST(BitratePlanTest, BoundsAndTheMiddleBitrate)
{
    using Corvane::QualityChoice::PlanBitrates;
    EXPECT_FALSE(PlanBitrates({}).has_value());
    EXPECT_FALSE(PlanBitrates({ 500000 }).has_value()) << "one bitrate: no bounds, no initial bitrate";
    // Unsorted on purpose: the result must not depend on the input order. In ascending order the
    // initial bitrate sits at index (n - 1) / 2: index 2 of six gives 3000, index 1 of three gives
    // 435600.
    const auto six = PlanBitrates({ 6000, 1000, 4000, 2000, 5000, 3000 });
    ASSERT_TRUE(six.has_value());
    EXPECT_EQ(six->Min, 1000u);
    EXPECT_EQ(six->Max, 6000u);
    EXPECT_EQ(six->Initial, 3000u) << "the third lowest of six";
    const auto three = PlanBitrates({ 985600, 105600, 435600 });
    ASSERT_TRUE(three.has_value());
    EXPECT_EQ(three->Initial, 435600u);
}

TEST(ResumeValueTest, FractionReachedExceptAtTheStartAndTheEnd)
{
    using Corvane::QualityChoice::ResumeValue;
    struct Case {
        double position;
        double duration;
        std::optional<double> stored;
    };
    // No value and 0.0 are different results. Up to and including 60 seconds nothing is stored;
    // 600 of 3600 gives about 0.167; 3580 of 3600, with 20 seconds left, gives 0.0. A duration of
    // 0 gives no value, so no division by zero reaches the result.
    for (const Case& c : { Case { 45, 3600, std::nullopt }, Case { 60, 3600, std::nullopt },
             Case { 600, 3600, 600.0 / 3600 }, Case { 3580, 3600, 0.0 }, Case { 120, 0, std::nullopt } }) {
        const auto stored = ResumeValue(c.position, c.duration);
        // Must be fatal: once both sides agree on having a value, checking one of them is enough
        // to dereference both.
        ASSERT_EQ(stored.has_value(), c.stored.has_value()) << c.position << " of " << c.duration;
        if (stored)
            EXPECT_DOUBLE_EQ(*stored, *c.stored) << c.position << " of " << c.duration;
    }
}

} // namespace
