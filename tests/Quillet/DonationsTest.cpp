/*
 * Checks how donors are ranked and how a ranked row presents itself. Each JSON case file becomes
 * one run of the parameterised test, which ranks the case's donors for its period and moment, then
 * compares the rows in order with the expected ones. The last test needs no case file: it sets a
 * row's index and note by hand and checks what the row derives from them.
 */
#include "Data/APIs.h"

#include "TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using Quillet::Data::Donation;
using Quillet::Data::Donor;
namespace Donations = Quillet::Data::APIs::Donations;
using Json = CorvaneApi::Json::Value;

const QString Area = QStringLiteral("donations");

// EXPECT is used because ASSERT cannot be used in a function that returns a value. A failed open
// is therefore recorded with the case's name, and parsing still goes on with the empty bytes.
Json readCase(const std::string& name)
{
    QFile file(CorvaneTest::CasePath(Area, name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray text = file.readAll();
    return CorvaneApi::Json::ParseText(std::string_view(text.constData(), text.size()));
}

// The loop follows the members of the expected object, not those of the row, so a case may list
// just the members it cares about. A key that matches no branch is a failure, since a misspelt
// member would otherwise pass unchecked.
void expectRow(const Donation& row, const Json& expected, const std::string& where)
{
    for (const auto& [key, value] : expected.items()) {
        if (key == "Name")
            EXPECT_EQ(row.Name.toStdString(), value.get<std::string>()) << where;
        else if (key == "Currency")
            EXPECT_EQ(row.Currency.toStdString(), value.get<std::string>()) << where;
        else if (key == "RecentNote")
            EXPECT_EQ(row.RecentNote.toStdString(), value.get<std::string>()) << where;
        else if (key == "RecentDate")
            EXPECT_EQ(row.RecentDate, QDateTime::fromString(QString::fromStdString(value.get<std::string>()), Qt::ISODate))
                << where;
        else if (key == "DonatedTimes")
            EXPECT_EQ(row.DonatedTimes, value.get<int>()) << where;
        else if (key == "Index")
            EXPECT_EQ(row.Index, value.get<int>()) << where;
        else if (key == "Total")
            EXPECT_DOUBLE_EQ(row.Total, value.get<double>()) << where;
        else if (key == "TotalConverted")
            EXPECT_DOUBLE_EQ(row.TotalConverted, value.get<double>()) << where;
        else if (key == "Recent")
            EXPECT_DOUBLE_EQ(row.Recent, value.get<double>()) << where;
        else
            ADD_FAILURE() << where << ": the case names an unknown member " << key;
    }
}

class DonationRankingTest : public ::testing::TestWithParam<std::string> { };

TEST_P(DonationRankingTest, RanksTheDonorsOfThePeriod)
{
    const Json c = readCase(GetParam());
    const auto donors = CorvaneApi::Json::FromJson<QList<Donor>>(c.at("donors"));
    // The moment comes from the case, so the result of a period does not depend on the day the
    // tests run.
    const QDateTime now = QDateTime::fromString(QString::fromStdString(c.at("now").get<std::string>()), Qt::ISODate);
    const auto rows = Donations::Rank(donors, c.at("period").get<int>(), now);
    const Json& expected = c.at("expected");
    // A null expectation means that there must be no list at all. An empty array is different: it
    // demands a list with zero rows.
    if (expected.is_null()) {
        EXPECT_FALSE(rows.has_value());
        return;
    }
    ASSERT_TRUE(rows.has_value());
    // This must stop the test on a mismatch, because the loop below indexes the expected array by
    // the row's position.
    ASSERT_EQ(rows->size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < rows->size(); ++i)
        expectRow((*rows)[i], expected[static_cast<size_t>(i)], GetParam() + " row " + std::to_string(i));
}

// The folder is listed when the tests are registered, so another JSON file there becomes another
// test without a change here.
INSTANTIATE_TEST_SUITE_P(Cases, DonationRankingTest, ::testing::ValuesIn(CorvaneTest::CaseNames(Area)),
                         CorvaneTest::CaseTestName);

TEST(DonationTest, BadgesColoursAndWidthsFollowThePlace)
{
    // Index counts from 0. The rows for -1 and 3 lie just outside the three places with a badge;
    // they still report the source, colour and width of index 2, so HasBadge alone tells them
    // apart.
    const struct {
        int index;
        bool badge;
        const char* source;
        const char* colour;
        double width;
    } cases[] = {
        {0, true, "/Quillet/Assets/gold.png", "#FF8D37", 6},
        {1, true, "/Quillet/Assets/silver.png", "#C9C9C9", 4},
        {2, true, "/Quillet/Assets/bronze.png", "#8C4E2A", 2},
        {-1, false, "/Quillet/Assets/bronze.png", "#8C4E2A", 2},
        {3, false, "/Quillet/Assets/bronze.png", "#8C4E2A", 2},
    };
    for (const auto& c : cases) {
        Donation row;
        row.Index = c.index;
        EXPECT_EQ(row.HasBadge(), c.badge) << c.index;
        EXPECT_EQ(row.BadgeSource(), QString::fromLatin1(c.source)) << c.index;
        EXPECT_EQ(row.Color(), QString::fromLatin1(c.colour)) << c.index;
        EXPECT_EQ(row.RectWidth(), c.width) << c.index;
    }
    Donation noted;
    EXPECT_FALSE(noted.HasNote());
    noted.RecentNote = QStringLiteral("hi");
    EXPECT_TRUE(noted.HasNote());
}

} // namespace
