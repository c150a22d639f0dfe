/*
 * Checks the parts of the service that deliver over time: video playlists and their segments, chat
 * lines, publish-subscribe messages and whisper threads. The video tests go from an address to its
 * variants, then to one variant's playlist and its segment bytes, using the small parsing helpers
 * at the top. The chat and publish-subscribe tests connect a handler that collects messages, start
 * the connection, and turn the event loop until the expected message is there or a time limit
 * passes. Handlers are connected before the connection is opened, so early messages are not
 * missed.
 */
#include "FakeServiceProgram.h"

#include "GqlWhishpers.h"
#include "HttpHelper.h"
#include "LiveChat/LiveChatIRC.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"
#include "napis/Channels.h"
#include "napis/Models/PubSubPlayback.h"
#include "napis/PubSub.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

namespace Api = CorvaneApi;

using SamplePlayback = FakeServiceProgram;

// The PTS of every PES header in a transport stream, in the order they come.
QList<qint64> PresentationTimes(const QByteArray& ts)
{
    QList<qint64> times;
    // Plain char may be signed, in which case a byte such as 0xFF would read as -1 and spoil the
    // comparisons and shifts below.
    const auto at = [&ts](qsizetype i) { return static_cast<unsigned char>(ts[i]); };
    // A transport stream is a row of 188-byte packets; an incomplete packet at the end is left
    // out.
    for (qsizetype p = 0; p + 188 <= ts.size(); p += 188) {
        // Skips packets without the sync byte 0x47, without the flag that a new PES packet starts
        // here (0x40), or without any payload (0x10).
        if (at(p) != 0x47 || !(at(p + 1) & 0x40) || !(at(p + 3) & 0x10))
            continue;
        // The payload follows the 4-byte header, unless an adaptation field comes between: one
        // length byte plus that many bytes. With p = 0 and a length of 7, the payload starts at 4
        // + 1 + 7 = 12.
        const qsizetype start = p + 4 + ((at(p + 3) & 0x20) ? 1 + at(p + 4) : 0);
        // The range test comes first, so the reads after it stay inside this packet even when the
        // adaptation length is too large. Then come the PES start code 00 00 01 and the flag that
        // a PTS is present.
        if (start + 14 > p + 188 || at(start) != 0 || at(start + 1) != 0 || at(start + 2) != 1 || !(at(start + 7) & 0x80))
            continue;
        const qsizetype t = start + 9;
        // The 33 bits of the PTS are spread over five bytes as 3, 8, 7, 8 and 7 bits, with marker
        // bits between that are shifted out. The bytes 21 00 05 BF 21 give 65536 + 24448 + 16 =
        // 90000, which is one second at 90 kHz.
        times.append((qint64((at(t) >> 1) & 7) << 30) | (qint64(at(t + 1)) << 22) | (qint64(at(t + 2) >> 1) << 15) |
                     (qint64(at(t + 3)) << 7) | (at(t + 4) >> 1));
    }
    return times;
}

// Lines of a playlist that do not start with # are addresses. They may be relative, so each is
// resolved against the playlist's own address; the playlist's order is kept.
QStringList SegmentAddresses(const QString& playlistUrl, const QString& playlist)
{
    QStringList addresses;
    for (const QString& line : playlist.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith(u'#'))
            addresses.append(QUrl(playlistUrl).resolved(QUrl(line.trimmed())).toString());
    }
    return addresses;
}

// The bytes at an address (the client's helpers read text).
QByteArray Fetch(const QString& address)
{
    // The manager is declared first so that the reply is destroyed before it; a manager deletes
    // the replies it still owns, and the reply would then be freed twice.
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(address))));
    // The reply can only make progress while the event loop turns. A timeout gives empty bytes,
    // just as a network error does, so callers need only one check.
    if (!CorvaneFakes::WaitUntil([&reply] { return reply->isFinished(); }, 10000))
        return {};
    return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
}

// A live sample channel plays: its master playlist reads as the client's quality variants,
// and a variant's live window names segments of MPEG-TS. A channel that is offline has none.
TEST_F(SamplePlayback, LiveChannelHasPlayableVariants)
{
    const QString master = CorvaneTest::Run(Api::napis::Channels::GetChannelVideoUrl(std::nullopt, QStringLiteral("amberquill"),
                                                                       ClientId(), QStringLiteral("session")));
    const auto sources = CorvaneTest::Run(Api::HttpHelper::GetStreamSrcFromM3u8(QUrl(master)));
    ASSERT_EQ(sources.size(), 4) << "three variants and the automatic entry";
    QList<qint32> heights;
    for (const auto& source : sources)
        heights.append(source.Height);
    EXPECT_TRUE(heights.contains(360) && heights.contains(180));

    const auto best = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.Height == 360; });
    const QString window = CorvaneTest::Run(Api::HttpHelper::GetStringAsync(best->URL));
    EXPECT_FALSE(window.contains(QLatin1String("#EXT-X-ENDLIST"))) << "a live window has no end";
    const QStringList segments = SegmentAddresses(best->URL, window);
    ASSERT_GE(segments.size(), 3);
    const QByteArray segment = Fetch(segments.front());
    ASSERT_FALSE(segment.isEmpty());
    // 0x47 opens each transport stream packet, so an error page or a playlist served in place of
    // the segment fails here.
    EXPECT_EQ(segment.at(0), '\x47');

    // Neither call may throw for an offline channel: it is recognised by its empty list of
    // variants.
    const QString offline = CorvaneTest::Run(Api::napis::Channels::GetChannelVideoUrl(std::nullopt, QStringLiteral("xenonpaws"),
                                                                        ClientId(), QStringLiteral("session")));
    EXPECT_TRUE(CorvaneTest::Run(Api::HttpHelper::GetStreamSrcFromM3u8(QUrl(offline))).isEmpty());
}

// A recorded video lasts as long as the sample data says, and where the short sample media
// starts over its time stamps go on rising, so a player sees one stream.
TEST_F(SamplePlayback, RecordedVideoLastsItsLengthWithoutASeam)
{
    const QString master =
        CorvaneTest::Run(Api::napis::Channels::GetSpecificVideoUrl(std::nullopt, QStringLiteral("60000001"), ClientId()));
    const auto sources = CorvaneTest::Run(Api::HttpHelper::GetStreamSrcFromM3u8(QUrl(master)));
    const auto best = std::find_if(sources.begin(), sources.end(), [](const auto& s) { return s.Height == 360; });
    ASSERT_NE(best, sources.end());
    const QString playlist = CorvaneTest::Run(Api::HttpHelper::GetStringAsync(best->URL));
    EXPECT_TRUE(playlist.contains(QLatin1String("#EXT-X-ENDLIST")));
    double seconds = 0;
    static const QRegularExpression extinf(QStringLiteral(R"(#EXTINF:([0-9.]+),)"));
    // Adds up the duration in each segment's tag: "#EXTINF:1.5," adds 1.5 seconds.
    for (auto it = extinf.globalMatch(playlist); it.hasNext();)
        seconds += it.next().captured(1).toDouble();
    EXPECT_GE(seconds, 95.0);
    EXPECT_LT(seconds, 97.0) << "the sample video is 95 seconds long";

    const QStringList segments = SegmentAddresses(best->URL, playlist);
    // The loop below indexes the first ten segments, so a shorter playlist has to stop the test
    // here.
    ASSERT_GE(segments.size(), 10);
    // Starting below zero lets a first time stamp of 0 pass the strict comparison.
    qint64 previousLast = -1;
    for (int i = 0; i < 10; ++i) {
        const QList<qint64> times = PresentationTimes(Fetch(segments[i]));
        ASSERT_FALSE(times.isEmpty()) << "segment " << i;
        // The smallest and largest values are taken rather than the first and last, because the
        // helper does not separate the streams in a segment and their stamps need not come in
        // rising order.
        const auto [first, last] = std::minmax_element(times.begin(), times.end());
        EXPECT_GT(*first, previousLast) << "segment " << i << " goes back in time";
        previousLast = *last;
    }
}

// The chat of a sample channel talks: a reader that joins gets sample lines at once, with the
// places of the service's emotes that the line uses.
TEST_F(SamplePlayback, JoinedChatGetsSampleLinesWithEmotes)
{
    Api::LiveChat::LiveChatIRC chat;
    chat.IsActive = true;
    QList<Api::Data::ChatMessage> messages;
    // Other kinds of chat event and messages without a user id are passed over, so only lines that
    // come from a user are collected.
    QObject::connect(&chat, &Api::LiveChat::LiveChatIRC::MsgReceived, [&messages](const Api::LiveChat::ChatEvent& event) {
        if (const auto* message = std::get_if<Api::Data::ChatMessage>(&event); message && !message->UserId.isEmpty())
            messages.append(*message);
    });
    CorvaneTest::Run(chat.LoadLiveChat(QStringLiteral("amberquill"), QString(), std::nullopt, false));
    // The search starts afresh on each call, because an append can move the list's storage and
    // make an earlier iterator invalid.
    const auto withEmote = [&messages] {
        return std::find_if(messages.begin(), messages.end(), [](const auto& m) {
            return m.Content.contains(QLatin1String("corvWave"));
        });
    };
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return withEmote() != messages.end(); }, 15000))
        << messages.size() << " lines without the expected one";
    // A copy is kept, so the checks do not depend on the list, which can still grow while the chat
    // is connected.
    const Api::Data::ChatMessage message = *withEmote();
    EXPECT_FALSE(message.DisplayName.isEmpty());
    ASSERT_TRUE(message.Emoticons && !message.Emoticons->isEmpty());
    const auto& emote = message.Emoticons->front();
    EXPECT_EQ(emote.Id, QStringLiteral("corv1005"));
    ASSERT_FALSE(emote.Indexes.isEmpty());
    const qsizetype start = message.Content.indexOf(QLatin1String("corvWave"));
    EXPECT_EQ(emote.Indexes.front().First, start);
    // Both places are inclusive and "corvWave" has 8 characters: if it starts at 5, the last place
    // is 12.
    EXPECT_EQ(emote.Indexes.front().Last, start + 7);
    chat.Reset();
}

// The player page's publish-subscribe topic of a live channel gets its viewer count as soon as
// it listens.
TEST_F(SamplePlayback, ListenedChannelGetsItsViewerCount)
{
    Api::napis::PubSub pubsub;
    QList<Api::napis::Models::PubSubMsg> messages;
    // Only "MESSAGE" frames are kept, so a frame of another type cannot end the wait below.
    QObject::connect(&pubsub, &Api::napis::PubSub::MsgReceived, [&messages](const Api::napis::Models::PubSubMsg& msg) {
        if (msg.type == QLatin1String("MESSAGE"))
            messages.append(msg);
    });
    CorvaneTest::Run(pubsub.InitConnection());
    const QList<Api::napis::Models::Topics> topics{Api::napis::Models::Topics::VideoPlaybackById};
    CorvaneTest::Run(pubsub.Listen(topics, QStringLiteral("41000001"), std::nullopt));
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&messages] { return !messages.isEmpty(); }, 10000));
    ASSERT_TRUE(messages.front().data);
    EXPECT_EQ(messages.front().data->topic, QStringLiteral("video-playback-by-id.41000001"));
    // The payload is JSON text held inside a JSON string, so it has to be parsed a second time to
    // reach its fields.
    const auto& message = messages.front().data->message;
    ASSERT_TRUE(message.is_string());
    const auto playback =
        Api::Json::Parse<Api::napis::Models::PubSubPlayback>(message.get<std::string>());
    EXPECT_EQ(playback.Type, QStringLiteral("viewcount"));
    // The viewer count may vary: anything from 18400 to 18440 passes.
    EXPECT_NEAR(static_cast<double>(playback.Viewers), 18420.0, 20.0) << "the channel's sample viewer count";
    pubsub.Close();
}

// A whisper sent in the demo comes back on the viewer's whispers topic at once, and its
// recipient answers a few seconds later; the answer is then the thread's newest message.
TEST_F(SamplePlayback, SentWhisperComesBackAndIsAnswered)
{
    const QString viewer = QStringLiteral("12345");
    Api::napis::PubSub pubsub;
    QList<nlohmann::ordered_json> whispers;
    QObject::connect(&pubsub, &Api::napis::PubSub::MsgReceived, [&whispers](const Api::napis::Models::PubSubMsg& msg) {
        if (msg.type == QLatin1String("MESSAGE") && msg.data && msg.data->message.is_string())
            whispers.append(nlohmann::ordered_json::parse(msg.data->message.get<std::string>()));
    });
    CorvaneTest::Run(pubsub.InitConnection());
    // Listening starts before the whisper is sent; the echo comes at once and could otherwise be
    // missed.
    CorvaneTest::Run(pubsub.Listen({Api::napis::Models::Topics::Whispers}, viewer, std::nullopt));

    // This thread record is read before sending, so its unread count is the starting value for the
    // last check.
    const auto threads = CorvaneTest::Run(Api::Gql::Whishpers::GetThreads(ClientId(), std::nullopt));
    ASSERT_TRUE(threads && !threads->Edges.isEmpty() && threads->Edges.front().Node);
    const auto thread = threads->Edges.front().Node;
    QString other;
    // The recipient is the participant whose id is not the viewer's, so the test does not rely on
    // the order of participants.
    for (const auto& participant : thread->Participants) {
        if (participant.Id != viewer)
            other = participant.Id;
    }
    ASSERT_FALSE(other.isEmpty());
    const auto sent = CorvaneTest::Run(Api::Gql::Whishpers::SendMessage(QStringLiteral("hi there"), other, ClientId()));
    ASSERT_TRUE(sent);

    // Two messages are awaited: the echo of the sent whisper, then the answer. The checks below
    // rely on that order.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&whispers] { return whispers.size() >= 2; }, 10000));
    for (const auto& whisper : whispers) {
        EXPECT_EQ(whisper["type"], "whisper_received");
        EXPECT_EQ(whisper["data_object"]["thread_id"], thread->Id.toStdString());
    }
    EXPECT_EQ(whispers[0]["data_object"]["message_id"], sent->Id.toStdString());
    // The topic carries sender ids as numbers while the client keeps them as text, hence the
    // conversion.
    EXPECT_EQ(whispers[0]["data_object"]["from_id"], viewer.toLongLong());
    const auto& answer = whispers[1]["data_object"];
    EXPECT_EQ(answer["from_id"], other.toLongLong());
    EXPECT_FALSE(answer["tags"]["display_name"].get<std::string>().empty());

    const auto after = CorvaneTest::Run(Api::Gql::Whishpers::GetMessages(thread->Id, ClientId(), std::nullopt));
    ASSERT_TRUE(after && after->Messages && !after->Messages->Edges.isEmpty());
    EXPECT_EQ(after->Messages->Edges.front().Node->Id.toStdString(), answer["message_id"]);
    // Two messages were added to the thread, but only the answer counts as unread; the viewer's
    // own whisper does not.
    EXPECT_EQ(after->UnreadMessagesCount, thread->UnreadMessagesCount + 1);
    pubsub.Close();
}

// The demo's first thread has more history than one page holds.
TEST_F(SamplePlayback, WhisperHistoryPagesBackwards)
{
    const auto threads = CorvaneTest::Run(Api::Gql::Whishpers::GetThreads(ClientId(), std::nullopt));
    ASSERT_TRUE(threads && !threads->Edges.isEmpty() && threads->Edges.front().Node);
    const QString id = threads->Edges.front().Node->Id;
    std::optional<QString> cursor;
    QStringList seen;
    // Ten pages is the upper limit, so a history that never runs out cannot keep the test going.
    for (int page = 0; page < 10; ++page) {
        const auto thread = CorvaneTest::Run(Api::Gql::Whishpers::GetMessages(id, ClientId(), cursor));
        ASSERT_TRUE(thread && thread->Messages);
        for (const auto& edge : thread->Messages->Edges)
            seen.append(edge.Node->Id);
        // A page with fewer than two messages is taken as the end of the history; its messages
        // have already been collected.
        if (thread->Messages->Edges.size() < 2)
            break;
        // Pages run from newest to oldest, so the last entry's cursor asks for the messages before
        // it.
        cursor = thread->Messages->Edges.last().Cursor;
    }
    EXPECT_GT(seen.size(), 40);
    // If a page began with the message its cursor belongs to, that id would be listed twice and
    // the set would be smaller than the list.
    EXPECT_EQ(QSet<QString>(seen.begin(), seen.end()).size(), seen.size()) << "no message twice";
}

} // namespace
