/*
 * Checks the column layout of the panel in two ways: against a folder of JSON cases, each giving
 * the settings, the children and the expected rectangles, and by hand-worked numbers on a shown
 * widget. Card stands in for the children, with a height that is either fixed or follows the
 * width. The table test calls measure and then arrange itself, while the last test lets Qt's event
 * loop lay the cards out after each change of a property.
 */
#include "UserControls/ListControls/PinterestPanel.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Corvane::HorizontalAlignment;
using Corvane::PinterestPanel;
using nlohmann::json;

// A card of a fixed height, or one whose height follows its width.
class Card : public QWidget {
public:
    Card(double height, double aspect) : _height(height), _aspect(aspect)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // An aspect of 0 means a fixed height: the layout then goes by sizeHint(). Above 0, the
        // height follows the width, so with an aspect of 1.5 a width of 101 gives 151.5, rounded
        // to 152.
        policy.setHeightForWidth(aspect > 0);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override { return { 10, int(_height) }; }
    int heightForWidth(int width) const override { return int(std::lround(width * _aspect)); }

private:
    double _height;
    double _aspect;
};

// A number of the case file; null is unbounded, and "nan" stands for a value JSON cannot hold.
double Number(const json& value)
{
    if (value.is_null())
        return std::numeric_limits<double>::infinity();
    if (value.is_string() && value == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    return value.get<double>();
}

QSizeF SizeOf(const json& pair)
{
    return { Number(pair.at(0)), Number(pair.at(1)) };
}

HorizontalAlignment AlignmentOf(const std::string& name)
{
    if (name == "Left")
        return HorizontalAlignment::Left;
    if (name == "Center")
        return HorizontalAlignment::Center;
    if (name == "Right")
        return HorizontalAlignment::Right;
    if (name == "Stretch")
        return HorizontalAlignment::Stretch;
    // An unknown name throws instead of falling back to a default, so a misspelt case file fails
    // its test.
    throw std::invalid_argument("unknown alignment " + name);
}

QString CasesDir()
{
    return CorvaneTest::FixturesDir(QStringLiteral("pinterest"));
}

std::vector<std::string> Cases()
{
    std::vector<std::string> names;
    // Sorted by name, so the order of the tests does not depend on the file system. This runs
    // while the tests are being registered, before any test body.
    for (const QString& name : QDir(CasesDir()).entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class PinterestLayoutTable : public ::testing::TestWithParam<std::string> {};

TEST_P(PinterestLayoutTable, MeasuresAndArrangesAsTheCaseSays)
{
    QFile file(QDir(CasesDir()).filePath(QString::fromStdString(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const json c = json::parse(file.readAll().toStdString());

    QWidget host;
    // The host is given as parent and owns the panel, so nothing here deletes it.
    auto* panel = new PinterestPanel(&host);
    panel->SetDesiredColumnWidth(Number(c.at("desiredColumnWidth")));
    const json& pad = c.at("padding");
    panel->SetPadding(QMarginsF(pad.at(0), pad.at(1), pad.at(2), pad.at(3)));
    panel->SetHorizontalAlignment(AlignmentOf(c.at("alignment")));
    QList<Card*> cards;
    for (const json& child : c.at("children")) {
        // A plain number is a fixed height; an object carries an aspect.
        cards << (child.is_object() ? new Card(0, child.at("aspect")) : new Card(child.get<double>(), 0));
        panel->addWidget(cards.last());
    }
    const json& expect = c.at("expect");

    const QSizeF measured = panel->MeasureOverride(SizeOf(c.at("available")));
    EXPECT_DOUBLE_EQ(measured.width(), Number(expect.at("size").at(0)));
    EXPECT_DOUBLE_EQ(measured.height(), Number(expect.at("size").at(1)));
    EXPECT_NEAR(panel->ColumnWidth(), Number(expect.at("columnWidth")), 1e-9);

    // A case may arrange the panel in another size than it asked for; without "final" it gets
    // exactly the measured one.
    const QSizeF final = c.contains("final") ? SizeOf(c.at("final")) : measured;
    EXPECT_EQ(panel->ArrangeOverride(final), final);
    const json& rects = expect.at("rects");
    // Fatal, because the loop reads a rectangle for each card by index.
    ASSERT_EQ(rects.size(), std::size_t(cards.size()));
    for (int i = 0; i < cards.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        const QRect placed = cards[i]->geometry();
        const QRectF want(Number(rects[i].at(0)), Number(rects[i].at(1)), Number(rects[i].at(2)), Number(rects[i].at(3)));
        // Whole pixels: each edge within half a pixel of the exact one.
        EXPECT_NEAR(placed.x(), want.left(), 0.5);
        EXPECT_NEAR(placed.y(), want.top(), 0.5);
        // Adds x and width because QRect::right() is one pixel less than that sum, whereas
        // QRectF::right() is the exact edge.
        EXPECT_NEAR(placed.x() + placed.width(), want.right(), 0.5);
        EXPECT_NEAR(placed.y() + placed.height(), want.bottom(), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PinterestLayoutTable, ::testing::ValuesIn(Cases()), [](const auto& info) {
    // Cuts the five characters of ".json" and turns dashes into underscores, as a test name may
    // hold only letters, digits and underscores: "two-columns.json" becomes "two_columns". File
    // names that differ only in dash and underscore would clash.
    std::string name = info.param.substr(0, info.param.size() - 5);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(PinterestPanel, ShortestColumnIsTheFirstOfTheLowest)
{
    // Columns 1 and 2 are equally low at 3, and the left one wins. An empty list has no answer and
    // throws.
    EXPECT_EQ(PinterestPanel::GetColumnIndex({ 5, 3, 3, 4 }), 1);
    EXPECT_EQ(PinterestPanel::GetColumnIndex({ 0, 0 }), 0);
    EXPECT_EQ(PinterestPanel::GetColumnIndex({ 7 }), 0);
    EXPECT_THROW(PinterestPanel::GetColumnIndex({}), std::out_of_range);
}

TEST(PinterestPanel, LaysTheChildrenOutAgainWhenAPropertyChanges)
{
    QWidget host;
    auto* panel = new PinterestPanel(&host);
    QList<Card*> cards;
    for (int height : { 100, 50, 80, 40 }) {
        cards << new Card(height, 0);
        panel->addWidget(cards.last());
    }
    host.resize(600, 400);
    host.show();
    // Qt posts layout requests as events, so they have to be processed before a geometry is read;
    // the same goes for each change below.
    QApplication::processEvents();
    EXPECT_EQ(cards[1]->geometry(), QRect(300, 0, 300, 50));
    // Two columns of 300: the 100 goes left and the 50 right, the 80 goes under the 50 to end at
    // 130, and the 40 goes under the 100 to end at 140.
    EXPECT_EQ(host.heightForWidth(600), 140);

    panel->SetHorizontalAlignment(HorizontalAlignment::Center);
    QApplication::processEvents();
    // Centred columns keep a width of 250 instead of filling the host: two take 500 of 600, which
    // leaves 50 on each side, so the second starts at 50 + 250 = 300.
    EXPECT_EQ(cards[1]->geometry(), QRect(300, 0, 250, 50));

    panel->SetDesiredColumnWidth(200);
    QApplication::processEvents();
    // At 200 three columns fit, so the third card moves up to the top of its own column.
    EXPECT_EQ(cards[2]->geometry(), QRect(400, 0, 200, 80));

    panel->SetPadding(QMarginsF(0, 10, 0, 20));
    QApplication::processEvents();
    // The columns stand at 100, 50 and 80, so the fourth card goes under the second, at 50 plus
    // the top padding of 10.
    EXPECT_EQ(cards[3]->geometry(), QRect(200, 60, 200, 40));
    // The first column is the tallest at 100, and the top 10 and bottom 20 bring it to 130.
    EXPECT_EQ(host.heightForWidth(600), 130); // 80 + 40 + 10 of padding
}

} // namespace
