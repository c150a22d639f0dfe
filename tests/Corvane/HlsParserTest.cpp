/*
 * Runs the HLS playlist parser over JSON case files, with one parameterised test for each case
 * name. A case holds the playlist lines, a base URL and the expected result, and may also set a
 * line ending and a locale. The test joins the lines into one text, parses it while that locale is
 * in force, and compares the playlist fields and both segment lists.
 */
#include "UserControls/Players/Mse/HlsParser.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using Corvane::HlsInfo;
using Corvane::HlsSegment;

namespace {

const QString kArea = QStringLiteral("hls-media");

// Throws when the file cannot be opened, so the test fails with the case's name and not with a row
// of mismatches against empty values.
QJsonObject ReadCase(const std::string& name)
{
    QFile file(CorvaneTest::CasePath(kArea, name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read case " + name);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The user's locale for the life of the object, Qt's and the C library's.
class UserLocale {
public:
    // setlocale with a null name only asks for the current locale. The answer is copied into a
    // string because a later setlocale call may overwrite the buffer it points to.
    explicit UserLocale(const QString& name) : previousQt_(QLocale()), previousC_(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(name));
        // A name such as de_DE becomes de_DE.UTF-8 for the C library, while Qt takes the plain
        // name.
        std::setlocale(LC_ALL, (name + QStringLiteral(".UTF-8")).toUtf8().constData());
    }
    ~UserLocale()
    {
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }

private:
    QLocale previousQt_;
    std::string previousC_;
};

void ExpectSegments(const QList<HlsSegment>& actual, const QJsonArray& expected)
{
    // Guards the indexing below. It leaves only this function, so the calling test goes on to its
    // next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject want = expected[i].toObject();
        const HlsSegment& got = actual[i];
        // A JSON null stands for a segment without a start time, which the parser reports as an
        // invalid QDateTime. Other times are converted to UTC before they are compared as text, so
        // the fixtures must hold them in UTC with milliseconds.
        if (want.value(QStringLiteral("StartTime")).isNull())
            EXPECT_FALSE(got.StartTime.isValid()) << got.StartTime.toString(Qt::ISODateWithMs).toStdString();
        else
            EXPECT_EQ(got.StartTime.toUTC().toString(Qt::ISODateWithMs), want.value(QStringLiteral("StartTime")).toString());
        EXPECT_EQ(got.SourceUrl, want.value(QStringLiteral("SourceUrl")).toString());
        EXPECT_DOUBLE_EQ(got.Duration, want.value(QStringLiteral("Duration")).toDouble());
        EXPECT_EQ(got.Sequence, want.value(QStringLiteral("Sequence")).toInteger());
        EXPECT_EQ(got.InitUrl, want.value(QStringLiteral("InitUrl")).toString());
    }
}

class HlsMediaPlaylists : public testing::TestWithParam<std::string> {};

TEST_P(HlsMediaPlaylists, ReadAsExpected)
{
    const QJsonObject c = ReadCase(GetParam());
    QStringList lines;
    for (const QJsonValue& line : c.value(QStringLiteral("lines")).toArray())
        lines << line.toString();
    const QString lineEnd = c.value(QStringLiteral("lineEnd")).toString(QStringLiteral("\n"));
    // Declared at test scope so that the locale lasts through the parse and the comparisons. Its
    // destructor restores the old one even when an assertion ends the test early.
    std::optional<UserLocale> locale;
    if (c.contains(QStringLiteral("locale")))
        locale.emplace(c.value(QStringLiteral("locale")).toString());

    const HlsInfo info = Corvane::HlsParser::Parse(lines.join(lineEnd) + lineEnd, QUrl(c.value(QStringLiteral("base")).toString()));

    const QJsonObject expected = c.value(QStringLiteral("expected")).toObject();
    EXPECT_EQ(info.SourceUrl, c.value(QStringLiteral("base")).toString());
    EXPECT_DOUBLE_EQ(info.TargetDuration, expected.value(QStringLiteral("TargetDuration")).toDouble());
    EXPECT_EQ(info.EndList, expected.value(QStringLiteral("EndList")).toBool());
    ExpectSegments(info.Segments, expected.value(QStringLiteral("Segments")).toArray());
    ExpectSegments(info.PrefectSegments, expected.value(QStringLiteral("PrefectSegments")).toArray());
    EXPECT_EQ(info.HasPrefect(), !info.PrefectSegments.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HlsMediaPlaylists, testing::ValuesIn(CorvaneTest::CaseNames(kArea)),
                         CorvaneTest::CaseTestName);

} // namespace
