/*
 * Sends a minute-watched event to a local HTTP server and checks the form body it arrives in as
 * well as the JSON inside. Inputs supplies fixed values, PostAndRead builds and posts the event
 * and decodes the one request that results, and the tests compare fields with those inputs. Two
 * lengths of watch, 3 and 200 minutes, show which totals grow with the minutes. The frame counts
 * are checked by range and divisibility, the other totals by exact value.
 */
#include "MinuteWatchedFixtures.h"
#include "TestEnvironment.h"

#include "FakeHttpServer.h"
#include "GqlChannels.h"
#include "Views/MinuteWatchedEvent.h"

#include <gtest/gtest.h>

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using json = nlohmann::ordered_json;

Corvane::MinuteWatchedInputs Inputs(qint64 minutes, bool withGame)
{
    Corvane::MinuteWatchedInputs in;
    in.Minutes = minutes;
    in.AppSessionId = QStringLiteral("abcdefgh12345678");
    in.PlaySessionId = QStringLiteral("0123456789abcdef0123456789abcdef");
    in.DeviceId = QStringLiteral("device-1");
    in.Channel = std::make_shared<CorvaneApi::GplData::Models::UserNode>();
    in.Channel->Login = QStringLiteral("rivenstone");
    in.Channel->Id = QStringLiteral("1001");
    in.Channel->Stream = std::make_shared<CorvaneApi::GplData::Models::StreamNode>();
    // Without a game the stream node still exists and only its Game pointer stays null, which is
    // the case of a live channel with no category.
    if (withGame) {
        in.Channel->Stream->Game = std::make_shared<CorvaneApi::GplData::Models::GameNode>();
        in.Channel->Stream->Game->Name = QStringLiteral("Celeste");
    }
    in.Manifest.Node = QStringLiteral("video-edge-1");
    in.Manifest.BroadcastId = QStringLiteral("40123456789");
    in.Token.Subscriber = true;
    in.User.Login = QStringLiteral("viewer");
    in.User.Id = QStringLiteral("77");
    in.User.Type = QStringLiteral("staff");
    in.IsFollowing = true;
    in.Viewport = QSize(1280, 720);
    in.UnixSeconds = 1766800000;
    return in;
}

// Posts the event for `minutes` to a stand-in collector and reads back what it received.
ReceivedMinute PostAndRead(FakeHttpServer& collector, qint64 minutes, bool withGame)
{
    // Clearing first makes the count below cover this post alone. The request is kept afterwards,
    // so a test can still look at its headers through LastRequest.
    collector.ClearRequests();
    const QString address = collector.BaseUrl().toString() + QStringLiteral("/spade");
    CorvaneTest::Run(CorvaneApi::Gql::Channels::LogMinuteWatch(address, Corvane::BuildMinuteWatched(Inputs(minutes, withGame))));
    EXPECT_EQ(collector.Requests().size(), 1);
    const auto minute = ReadMinute(collector.LastRequest());
    EXPECT_TRUE(minute.has_value());
    // A body that cannot be decoded has already failed the check above. The empty fallback avoids
    // reading an empty optional, and the caller's first at() on its null JSON then throws, which
    // ends the test.
    return minute.value_or(ReceivedMinute {});
}

TEST(MinuteWatchedEventTest, OneBase64DataFieldOfTheEventsJson)
{
    FakeHttpServer collector;
    collector.Route("POST", QStringLiteral("/spade"), [](const auto&) { return FakeResponse::Text("1", 204); });
    const ReceivedMinute minute = PostAndRead(collector, 3, true);
    EXPECT_EQ(collector.LastRequest().Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(minute.fields, QList<QByteArray> { "data" });
    // ordered_json keeps the keys in the order they were parsed, so dumping it gives the same
    // bytes only if the sender wrote no extra spaces and formatted its numbers the same way.
    EXPECT_EQ(QByteArray::fromStdString(minute.json.dump()), minute.text) << "compact JSON that reads back the same";
    EXPECT_EQ(minute.json.at("event"), "minute-watched");

    const json& p = minute.json.at("properties");
    // Several totals are a per-minute amount times the minutes: 3351 is 3 times 1117, and 33
    // segments are 3 times 11. The first-byte latency of 1489 is not divisible by 3, so it is not
    // such a product.
    EXPECT_EQ(p.at("minutes_logged"), 3);
    EXPECT_EQ(p.at("frame_variance"), 3351);
    EXPECT_EQ(p.at("transport_download_bytes"), 35309784);
    EXPECT_EQ(p.at("transport_segments"), 33);
    EXPECT_EQ(p.at("transport_first_byte_latency"), 1489);
    // A whole per-minute count from 20 to 39, times 3, gives 60 to 117 in steps of 3. The rendered
    // frames follow the same pattern with 1000 to 1299 a minute.
    const qint64 dropped = p.at("dropped_frames").get<qint64>();
    EXPECT_TRUE(dropped >= 60 && dropped <= 117 && dropped % 3 == 0) << dropped;
    const qint64 rendered = p.at("rendered_frames").get<qint64>();
    EXPECT_TRUE(rendered >= 3000 && rendered < 3900 && rendered % 3 == 0) << rendered;
    // The added 1 lets the strict comparison accept -20795985 itself as well as lower values.
    EXPECT_LT(p.at("hls_latency_ingest").get<qint64>(), -20795985 + 1);
    EXPECT_LT(p.at("seconds_offset").get<double>(), 40.0);

    EXPECT_EQ(p.at("channel"), "rivenstone");
    EXPECT_EQ(p.at("channel_id"), "1001");
    EXPECT_EQ(p.at("game"), "Celeste");
    EXPECT_EQ(p.at("url"), "https://www.twitch.tv/rivenstone");
    EXPECT_EQ(p.at("node"), "video-edge-1");
    EXPECT_TRUE(p.at("origin").is_null()) << "an attribute the playlist lacked";
    EXPECT_EQ(p.at("broadcast_id"), "40123456789");
    EXPECT_EQ(p.at("login"), "viewer");
    EXPECT_EQ(p.at("staff"), true);
    EXPECT_EQ(p.at("partner"), false);
    EXPECT_EQ(p.at("subscriber"), true);
    EXPECT_EQ(p.at("is_following"), true);
    EXPECT_EQ(p.at("viewport_width"), 1280);
    EXPECT_EQ(p.at("page_session_id").get<std::string>().size(), 32u);
    EXPECT_EQ(p.at("batch_time"), 1766800000);
    for (const char* key : { "host_channel", "host_channel_id", "hosted_game", "squad_stream_id",
             "viewer_exemption_reason" })
        EXPECT_TRUE(p.at(key).is_null()) << key;
    // Whole doubles keep their decimal point on the wire; integers have none.
    EXPECT_TRUE(minute.text.contains("\"client_time\":1766800000.0,")) << minute.text.toStdString();
    // These checks read the raw text because the JSON library treats 1766800000 and 1766800000.0
    // as equal. The comma in each pattern ends the number, so the integer form of batch_time
    // cannot match a value written with a decimal point.
    EXPECT_TRUE(minute.text.contains("\"time\":1766800000.0,"));
    EXPECT_TRUE(minute.text.contains("\"playback_rate\":1.0,"));
    EXPECT_TRUE(minute.text.contains("\"batch_time\":1766800000,"));
}

TEST(MinuteWatchedEventTest, LongWatchesAndStreamsWithoutACategory)
{
    FakeHttpServer collector;
    collector.Route("POST", QStringLiteral("/spade"), [](const auto&) { return FakeResponse::Text("1", 204); });
    const ReceivedMinute minute = PostAndRead(collector, 200, false);
    const json& p = minute.json.at("properties");
    // 200 minutes at 11769928 bytes each make 2353985600, above the signed 32-bit limit of
    // 2147483647, so a product computed in int would not give this value.
    EXPECT_EQ(p.at("transport_download_bytes").get<qint64>(), 2353985600) << "beyond 32 bits, still positive";
    EXPECT_EQ(p.at("transport_download_duration").get<qint64>(), 3826000);
    EXPECT_TRUE(p.at("game").is_null()) << "no category: a null game";
}

} // namespace
