/*
 * Checks how whisper messages are turned into view models and grouped by time. The grouping tests
 * run under a fixed time zone and locale and pass times in UTC, so the code under test has to
 * convert them to local time itself. They cover the quarter-hour key for history, the header text
 * and the rule for adding a live message to a group. The last test checks ParseMsg field by field,
 * with and without a sender, in the machine's own zone.
 */
#include "Helpers/WhisperHelpers.h"
#include "ViewModels/MsgGroup.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using Corvane::MsgGroup;
using Corvane::WhisperMsgVM;
using namespace CorvaneApi::GplData::Models;

// Local time is India's (+05:30, no daylight saving), so a conversion that forgets the half
// hour shows; the locale is American English for the 12-hour clock and month names.
class LocalTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = std::getenv("TZ");
        // An optional tells an unset variable from an empty one, so that TearDown can restore
        // either. The text is copied because the pointer from getenv need not survive the change
        // below.
        _zone = zone ? std::optional<QByteArray>(zone) : std::nullopt;
        qputenv("TZ", "Asia/Kolkata");
        // Makes the C library take up the changed variable; TearDown needs the same call after
        // restoring it.
        tzset();
        _locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        if (_zone)
            qputenv("TZ", *_zone);
        else
            qunsetenv("TZ");
        tzset();
        QLocale::setDefault(_locale);
    }

    // Gives a local time in May 2020. It depends on the zone from SetUp, so it must be called
    // inside a test of this fixture.
    static QDateTime Local(int day, int hour, int minute, int second = 0)
    {
        return QDateTime(QDate(2020, 5, day), QTime(hour, minute, second));
    }

    // Gives a message with only an id and a UTC time; content and sender are left out, as the
    // group tests look at times alone.
    static std::shared_ptr<WhisperMsgVM> Item(const QDateTime& sentAt)
    {
        auto message = std::make_shared<ThreadMessage>();
        message->Id = sentAt.toString(Qt::ISODate);
        message->SentAt = sentAt.toUTC();
        return std::make_shared<WhisperMsgVM>(Corvane::WhisperHelpers::ParseMsg(message, std::nullopt));
    }

private:
    std::optional<QByteArray> _zone;
    QLocale _locale;
};

TEST_F(LocalTimeTest, HistoryIsGroupedByLocalQuarterHour)
{
    const struct {
        QDateTime sentAt;
        QDateTime key;
    } cases[] = {
        {Local(9, 10, 14, 59), Local(9, 10, 0)},
        {Local(9, 10, 15), Local(9, 10, 15)},
        {Local(9, 10, 29, 59), Local(9, 10, 15)},
        {Local(9, 10, 45), Local(9, 10, 45)},
        {Local(9, 0, 5), Local(9, 0, 0)},
        // 18:44 in UTC is 00:14 the next day here.
        {QDateTime(QDate(2020, 5, 8), QTime(18, 44), QTimeZone::utc()), Local(9, 0, 0)},
    };
    // QDateTime compares moments, so a key passes if it names the right instant, whichever zone it
    // is expressed in.
    for (const auto& c : cases)
        EXPECT_EQ(MsgGroup::ParseDateToGroup(c.sentAt.toUTC()), c.key) << c.sentAt.toString(Qt::ISODate).toStdString();
}

TEST_F(LocalTimeTest, HeadersSayTodayAndYesterdayByLocalDate)
{
    // Five past midnight on the 9th is 18:35 on the 8th in UTC, so comparing UTC dates would call
    // the 8th today. The day also counts by calendar and not by elapsed time: 23:58:30 is under
    // seven minutes earlier and is still yesterday.
    const QDateTime justAfterMidnight = Local(9, 0, 5);
    const struct {
        QDateTime start;
        const char* header;
    } cases[] = {
        {Local(9, 0, 1), "Today - 12:01:00 AM"},
        {Local(8, 23, 58, 30), "Yesterday - 11:58:30 PM"},
        {Local(8, 10, 15), "Yesterday - 10:15:00 AM"},
        {Local(7, 22, 15, 9), "07 May 2020, 10:15:09 PM"},
    };
    for (const auto& c : cases) {
        MsgGroup group = MsgGroup::Of({Item(c.start)});
        EXPECT_EQ(group.DateString(justAfterMidnight.toUTC()), c.header);
    }
}

TEST_F(LocalTimeTest, ALiveMessageJoinsTheNewestGroupWithinTenMinutesOfItsStart)
{
    // The limit runs from the first message at 10:00, not from the latest at 10:08, so 10:10:01 is
    // already too late. A message from before the start does not close the group, and an empty
    // group is closed because there is no start to measure from.
    MsgGroup group = MsgGroup::Of({Item(Local(9, 10, 0)), Item(Local(9, 10, 8))});
    EXPECT_FALSE(group.IsClosedFor(Local(9, 10, 10).toUTC())) << "exactly ten minutes still joins";
    EXPECT_TRUE(group.IsClosedFor(Local(9, 10, 10, 1).toUTC()));
    EXPECT_FALSE(group.IsClosedFor(Local(9, 9, 50).toUTC()));
    EXPECT_TRUE(MsgGroup().IsClosedFor(Local(9, 10, 0)));
}

TEST(WhisperHelpersTest, ParseMsgGivesTheMessageControlTextEmotesAndSender)
{
    auto message = std::make_shared<ThreadMessage>();
    message->Id = QStringLiteral("m-1");
    message->SentAt = QDateTime::fromSecsSinceEpoch(1589000000, QTimeZone::utc());
    message->Content = std::make_shared<Content>();
    message->Content->ContentContent = QStringLiteral("hi Kappa");
    WhisperEmote emote;
    emote.Id = QStringLiteral("e1");
    emote.EmoteId = QStringLiteral("25");
    emote.From = 3;
    emote.To = 7;
    message->Content->Emotes.append(emote);

    Participant sender;
    sender.DisplayName = QStringLiteral("<b>Delta</b>");
    // A colour is kept as written, including its mix of upper and lower case, when it is a # with
    // six hex digits. A colour name, or a valid value with a stray quote behind it, gives an empty
    // colour and leaves the message otherwise intact.
    for (const auto& [color, kept] : {std::pair{"#FF00aa", true}, std::pair{"red", false}, std::pair{"#FF00AA\"", false}}) {
        sender.ChatColor = QString::fromLatin1(color);
        const auto parsed = Corvane::WhisperHelpers::ParseMsg(message, sender);
        EXPECT_EQ(parsed->Color, kept ? sender.ChatColor : QString()) << color;
    }
    const auto parsed = Corvane::WhisperHelpers::ParseMsg(message, sender);
    EXPECT_EQ(parsed->Id, "m-1");
    EXPECT_EQ(parsed->Content, "hi Kappa");
    EXPECT_EQ(parsed->DisplayName, "<b>Delta</b>") << "the renderer writes names as text";
    ASSERT_TRUE(parsed->Emoticons);
    ASSERT_EQ(parsed->Emoticons->size(), 1);
    // The emoticon takes its id from EmoteId, not from the entry's own id "e1". Both ends of the
    // range are inclusive: in "hi Kappa" the K is at 3 and the last a at 7.
    EXPECT_EQ(parsed->Emoticons->at(0).Id, "25");
    EXPECT_EQ(parsed->Emoticons->at(0).Indexes, (QList<CorvaneApi::Data::EmoticonIndex>{{3, 7}}));
    EXPECT_FALSE(parsed->Badges);
    EXPECT_EQ(Corvane::WhisperHelpers::SentAtOf(*parsed), message->SentAt);
    // Time holds milliseconds since local midnight. The message was sent at 04:53:20 UTC, which on
    // a machine set to UTC makes 17600000; the expected value is computed so that it holds in
    // other zones too.
    EXPECT_EQ(parsed->Time.count(), message->SentAt.toLocalTime().time().msecsSinceStartOfDay());

    message->Content->Emotes.clear();
    const auto anonymous = Corvane::WhisperHelpers::ParseMsg(message, std::nullopt);
    EXPECT_TRUE(anonymous->DisplayName.isEmpty());
    EXPECT_TRUE(anonymous->Color.isEmpty());
    // No emotes gives a list that is present but empty, so callers can tell it from a list that
    // was not set.
    ASSERT_TRUE(anonymous->Emoticons);
    EXPECT_TRUE(anonymous->Emoticons->isEmpty());
}

} // namespace
