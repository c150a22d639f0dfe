/*
 * Checks how JSON replies of the service become typed records and how records are written back.
 * Fixture texts are parsed into GplResponse, or kept as a plain JSON tree for the round trip, in
 * which FirstDifference compares input and output down to the key order. Reading tests walk one
 * reply each and fix the rules for null, absent and text-encoded values, and for parts that stay
 * raw JSON until a caller reads them into a type. The remaining tests cover malformed replies, the
 * computed members, change notification on stream nodes and the exact text of a written clip.
 */
#include "GplData/GplResponse.h"
#include "GplData/Models/SubModalSelf.h"
#include "GplData/Self.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

// Readable failure messages for texts.
static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace Json = CorvaneApi::Json;
using namespace CorvaneApi::GplData;

namespace {

// The name may hold a subfolder, as in "bad/" plus a file name, or be a folder itself. Whether it
// exists is not checked here.
QString FixturePath(const QString& name)
{
    return QDir(CorvaneTest::FixturesDir(QStringLiteral("gql-models"))).filePath(name);
}

// Throws when the file cannot be opened, so the test fails with the fixture's name instead of a
// parse error on empty text.
std::string FixtureText(const QString& name)
{
    QFile file(FixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + name.toStdString());
    return file.readAll().toStdString();
}

// Gives the plain tree without passing through a record type, so keys unknown to the records are
// still there to compare with.
Json::Value LoadFixture(const QString& name)
{
    return Json::ParseText(FixtureText(name));
}

// Reads a whole reply the way the client reads every answer of the service.
Data ReadData(const QString& name)
{
    const auto reply = Json::Parse<GplResponse>(FixtureText(name));
    // ASSERT cannot be used in a function that returns a value, so a reply without data is
    // reported by throwing, which googletest counts as a failure.
    if (!reply.Data)
        throw std::runtime_error("fixture without data: " + name.toStdString());
    // The result is a copy, because the reply it came from ends with this function.
    return *reply.Data;
}

// Builds expected times in UTC, so they do not depend on the time zone of the machine. Utc(2021,
// 4, 5, 6, 7, 8, 250) is 06:07:08.250.
QDateTime Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// The path of the first place where two JSON trees differ (keys and their order included),
// or an empty text when they are the same.
std::string FirstDifference(const Json::Value& expected, const Json::Value& actual, const std::string& path = "$")
{
    // The JSON tree can hold equal numbers under different types, such as signed and unsigned. Two
    // numbers therefore skip the type check and are compared by value at the end.
    const bool numbers = expected.is_number() && actual.is_number();
    if (!numbers && expected.type() != actual.type())
        return path + ": expected " + expected.dump() + ", got " + actual.dump();
    if (expected.is_object()) {
        auto e = expected.begin();
        auto a = actual.begin();
        // Both objects are walked in step, so position counts as well as content. If the input has
        // keys a, b and the output only b, the first step reports expected "a", got "b".
        for (; e != expected.end() && a != actual.end(); ++e, ++a) {
            if (e.key() != a.key())
                return path + ": expected key \"" + e.key() + "\", got \"" + a.key() + "\"";
            if (auto d = FirstDifference(e.value(), a.value(), path + "." + e.key()); !d.empty())
                return d;
        }
        // Reached when the shared part is equal, so at most one side has keys left. Only keys
        // missing at the end are reported as not written; a gap further up shows as a key
        // mismatch.
        if (e != expected.end())
            return path + ": key \"" + e.key() + "\" was not written";
        if (a != actual.end())
            return path + ": unexpected key \"" + a.key() + "\"";
        return {};
    }
    if (expected.is_array()) {
        // Comparing sizes first keeps actual[i] within range in the loop below.
        if (expected.size() != actual.size())
            return path + ": expected " + std::to_string(expected.size()) + " items, got " + std::to_string(actual.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            if (auto d = FirstDifference(expected[i], actual[i], path + "[" + std::to_string(i) + "]"); !d.empty())
                return d;
        }
        return {};
    }
    // Texts, booleans, nulls and numbers end up here; objects and arrays have returned above.
    return expected == actual ? std::string() : path + ": expected " + expected.dump() + ", got " + actual.dump();
}

// T does not appear in the parameters, so callers have to name the record type. An empty result
// means that nothing was lost, added or moved.
template <class T>
std::string RoundTripDifference(const Json::Value& input)
{
    return FirstDifference(input, Json::ToJson(Json::FromJson<T>(input)));
}

} // namespace

// The fixture holds every key of every record, each record once with all of its members, in
// declaration order: reading it and writing it back must give the same text, so a key that a
// table misspells, leaves out or lists out of order shows up here.
TEST(GplModelsKeys, EveryKeyOfEveryRecordSurvivesReadingAndWriting)
{
    const auto fixture = LoadFixture(QStringLiteral("every-key.json"));
    EXPECT_EQ(RoundTripDifference<GplResponse>(fixture["reply"]), "");
    // Replies hold these as raw JSON, as User->Self and the nodes of the suggestion edges. The
    // reply's round trip would copy them through without using their key tables, so they need
    // their own check.
    EXPECT_EQ(RoundTripDifference<Models::SubModalSelf>(fixture["subModalSelf"]), "");
    EXPECT_EQ(RoundTripDifference<Self>(fixture["self"]), "");
    EXPECT_EQ(RoundTripDifference<SearchSuggestionNode>(fixture["searchSuggestionNode"]), "");

    // DiscoverResponse has the envelope's members in its own order.
    const auto discover = Json::ToJson(Json::FromJson<DiscoverResponse>(fixture["reply"]));
    // The expected object is built by hand because FirstDifference compares key order: extensions
    // has to be inserted before data.
    Json::Value reordered = Json::Value::object();
    reordered["extensions"] = fixture["reply"]["extensions"];
    reordered["data"] = fixture["reply"]["data"];
    EXPECT_EQ(FirstDifference(reordered, discover), "");
}

TEST(GplModelsReading, DiscoverShelves)
{
    // Parsed directly rather than through ReadData, which returns the data part and drops the
    // extensions checked here.
    const auto reply = Json::Parse<GplResponse>(FixtureText(QStringLiteral("discover.json")));
    ASSERT_TRUE(reply.Extensions);
    EXPECT_EQ(reply.Extensions->OperationName, "Shelves");
    EXPECT_EQ(reply.Extensions->DurationMilliseconds, 87);
    ASSERT_TRUE(reply.Data && reply.Data->Shelves);
    const auto& edges = reply.Data->Shelves->Edges;
    ASSERT_EQ(edges.size(), 2);

    const auto& categories = *edges[0].Node;
    EXPECT_EQ(categories.Id, "c2hlbGY6MQ==");
    ASSERT_TRUE(categories.Title);
    EXPECT_EQ(categories.Title->Key, "TopGamesForYou");
    EXPECT_TRUE(categories.Title->Context.is_null());
    ASSERT_EQ(categories.Title->LocalizedTitleTokens.size(), 2);
    // One node type serves both kinds of title token. A text token fills Text and HasEmphasis, a
    // game token fills Id and DisplayName, and the members of the other kind stay empty.
    const auto& text = *categories.Title->LocalizedTitleTokens[0].Node;
    EXPECT_EQ(text.Text, "Categories");
    // Comparing with false also demands that a value is present. EXPECT_FALSE on the optional
    // would pass for an empty one, as the game token has below.
    EXPECT_EQ(text.HasEmphasis, false);
    EXPECT_FALSE(text.Id.has_value());
    const auto& game = *categories.Title->LocalizedTitleTokens[1].Node;
    EXPECT_EQ(game.Id, 509658); // sent as text
    EXPECT_FALSE(game.HasEmphasis.has_value());
    EXPECT_EQ(game.DisplayName, "Just Chatting");
    EXPECT_EQ(categories.TrackingInfo->RowName, "TopGamesForYou");
    EXPECT_TRUE(categories.TrackingInfo->ReasonType.isNull());
    EXPECT_FALSE(categories.TrackingInfo->ReasonTarget.has_value());

    // A content node of any kind stays exactly as received, "__typename" included.
    ASSERT_EQ(categories.Content->Edges.size(), 1);
    EXPECT_EQ(categories.Content->Edges[0].TrackingId, "8d3f");
    EXPECT_TRUE(categories.Content->Edges[0].Cursor.isNull());
    // The dumped text is compared, so a changed key order would fail as well as a lost key.
    EXPECT_EQ(Json::Dump(categories.Content->Edges[0].Node),
              R"({"__typename":"Game","id":"509658","name":"Just Chatting","viewersCount":312000,"tags":[{"localizedName":"IRL"}]})");
    EXPECT_EQ(categories.Content->Id, 0);

    const auto& streams = *edges[1].Node;
    EXPECT_TRUE(streams.Title->LocalizedTitleTokens.isEmpty());
    // The same member is empty on the first shelf, so it has to be optional rather than start at
    // 0.
    EXPECT_EQ(streams.TrackingInfo->ReasonTarget, 509658);
    EXPECT_EQ(streams.Content->Edges[0].Node["__typename"], "Stream");
}

TEST(GplModelsReading, StreamsConnectionWithEdgesAndPageInfo)
{
    const auto data = ReadData(QStringLiteral("streams.json"));
    ASSERT_TRUE(data.Streams);
    const auto& connection = *data.Streams;
    EXPECT_EQ(connection.Typename, "StreamConnection");
    ASSERT_TRUE(connection.PageInfo);
    EXPECT_TRUE(connection.PageInfo->HasNextPage);
    EXPECT_EQ(connection.TotalCount, 0); // absent
    // A connection may bring its items as edges or as nodes. Here Nodes is empty, while the
    // followed live users of the current user fill Nodes and leave Edges empty, so a reader must
    // know which one its query fills.
    EXPECT_TRUE(connection.Nodes.isEmpty());
    ASSERT_EQ(connection.Edges.size(), 2);
    EXPECT_EQ(connection.Edges[0].Cursor, "eyJzIjoxMjM0fQ==");
    EXPECT_EQ(connection.Edges[0].TrackingID, "t-1");
    EXPECT_TRUE(connection.Edges[1].TrackingID.isNull());

    // The edge's node is read into a typed node when it is used.
    const auto live = Json::FromJson<Models::StreamNode>(connection.Edges[0].Node);
    EXPECT_EQ(live.Id, "40001");
    EXPECT_EQ(live.Typename, "Stream");
    EXPECT_EQ(live.ViewersCount, 1234);
    EXPECT_EQ(live.Viewers(), 1234);
    EXPECT_EQ(live.PreviewImageUrl,
              "https://static.example.tv/previews/runner-440x248.jpg");
    EXPECT_EQ(live.CreatedAt, Utc(2021, 3, 4, 5, 6, 7));
    EXPECT_EQ(live.Type, "live");
    ASSERT_TRUE(live.Broadcaster);
    EXPECT_EQ(live.Broadcaster->Login, "runner");
    EXPECT_EQ(live.Broadcaster->ProfileImageUrl, "https://static.example.tv/user/runner-50x50.png");
    ASSERT_EQ(live.Tags.size(), 1);
    EXPECT_EQ(live.Tags[0].LocalizedName, "Speedrun");
    ASSERT_TRUE(live.Game);
    EXPECT_EQ(live.Game->DisplayName, "Some Game");

    const auto rerun = Json::FromJson<Models::StreamNode>(connection.Edges[1].Node);
    EXPECT_EQ(rerun.ViewersCount, 0); // null reads as 0 rather than failing the reply
    EXPECT_EQ(rerun.Type, "rerun");
    EXPECT_FALSE(rerun.Game);
    // Unlike the viewer count above, the date is optional: a missing one stays empty and is not
    // replaced by a start value.
    EXPECT_FALSE(rerun.CreatedAt.has_value());
    EXPECT_TRUE(rerun.Tags.isEmpty());
    EXPECT_FALSE(rerun.IsStreamDropsEnabled);
}

TEST(GplModelsReading, UserWithHostingPanelsAndVideos)
{
    const auto data = ReadData(QStringLiteral("user.json"));
    ASSERT_TRUE(data.User);
    const auto& user = *data.User;
    EXPECT_EQ(user.Id, "12826");
    EXPECT_EQ(user.Typename, "User");
    EXPECT_EQ(user.Login, "somechannel");
    EXPECT_EQ(user.MedProfileImageUrl, "https://static.example.tv/user/12826-150x150.png");
    EXPECT_EQ(user.OfflineImageURL, "https://static.example.tv/offline/12826-1920x1080.png");
    EXPECT_TRUE(user.BannerImageURL.isNull());
    EXPECT_EQ(user.ProfileViewCount, 0); // null reads as 0 rather than failing the reply
    EXPECT_TRUE(user.Roles && user.Roles->IsPartner);
    ASSERT_TRUE(user.BroadcastSettings);
    // The settings hold the id as a number while the user record holds it as text, so comparing
    // the two needs a conversion.
    EXPECT_EQ(user.BroadcastSettings->Id, 12826);
    EXPECT_EQ(user.BroadcastSettings->Title, "Hosting a friend");
    EXPECT_FALSE(user.Stream);
    EXPECT_FALSE(user.PrimaryTeam);
    EXPECT_FALSE(user.Channel);
    EXPECT_TRUE(user.SubscriptionProducts.isEmpty());
    EXPECT_TRUE(user.LastBroadcast.is_null());
    // Self stays raw JSON in the user record. Callers read it by key, as here, or convert it to a
    // type such as SubModalSelf.
    ASSERT_TRUE(user.Self.is_object());
    EXPECT_EQ(user.Self["follower"]["followedAt"], "2019-05-01T10:00:00Z"); // kept as text
    EXPECT_EQ(user.Self["isModerator"], false);

    // The channel has no stream of its own but hosts another one. The hosted user is a nested
    // record with its own Stream, and its own Hosting is empty, so the chain ends after one step.
    ASSERT_TRUE(user.Hosting);
    EXPECT_EQ(user.Hosting->Login, "friendly");
    EXPECT_FALSE(user.Hosting->Hosting);
    ASSERT_TRUE(user.Hosting->Stream);
    EXPECT_EQ(user.Hosting->Stream->ViewersCount, 56);

    ASSERT_TRUE(user.Followers);
    EXPECT_EQ(user.Followers->TotalCount, 45678);
    // A connection can carry a count without page information, so PageInfo must be checked before
    // it is followed.
    EXPECT_FALSE(user.Followers->PageInfo);

    ASSERT_EQ(user.Panels.size(), 3);
    EXPECT_EQ(user.Panels[0].ImageUrl, "https://static.example.tv/panel/p1.png");
    EXPECT_EQ(user.Panels[0].LinkUrl, "https://example.com/about");
    EXPECT_EQ(user.Panels[0].Description, "I stream **every** day");
    EXPECT_TRUE(user.Panels[0].HasTitle());
    EXPECT_FALSE(user.Panels[1].HasTitle());
    // isEmpty accepts null and "" alike; where the difference matters these tests use isNull.
    EXPECT_TRUE(user.Panels[1].ImageUrl.isEmpty());
    EXPECT_FALSE(user.Panels[2].HasTitle());
    EXPECT_EQ(user.Panels[2].Type, "EXTENSION");

    ASSERT_TRUE(user.Videos);
    ASSERT_EQ(user.Videos->Edges.size(), 2);
    EXPECT_FALSE(user.Videos->PageInfo->HasNextPage);
    // The second edge is converted on its own. Nothing is read into a VideoNode until a caller
    // asks for it.
    const auto video = Json::FromJson<Models::VideoNode>(user.Videos->Edges[1].Node);
    EXPECT_EQ(video.Title, "Highlight");
    EXPECT_EQ(video.LengthSeconds, 95);
}

TEST(GplModelsReading, Video)
{
    const auto data = ReadData(QStringLiteral("video.json"));
    ASSERT_TRUE(data.Video);
    const auto& video = *data.Video;
    EXPECT_EQ(video.Id, "900001");
    EXPECT_EQ(video.LengthSeconds, 7200); // sent as text
    EXPECT_EQ(video.ViewCount, 4321);
    EXPECT_EQ(video.PublishedAt, Utc(2021, 2, 3, 4, 5, 6, 123)); // beyond milliseconds cut off
    // The placeholders for width and height stay in the text, so the address cannot be requested
    // before they are filled in.
    EXPECT_EQ(video.PreviewThumbnailUrl, "https://static.example.tv/vod/900001-{width}x{height}.jpg");
    EXPECT_EQ(video.SeekPreviewsURL, "https://static.example.tv/storyboards/900001-info.json");
    ASSERT_TRUE(video.Game);
    EXPECT_EQ(video.Game->BoxArtUrl, "https://static.example.tv/boxart/1.jpg");
    ASSERT_TRUE(video.Owner);
    EXPECT_EQ(video.Owner->DisplayName, "SomeChannel");
    // Nested users are often partial: this owner has a name but no broadcast settings.
    EXPECT_FALSE(video.Owner->BroadcastSettings);
    ASSERT_EQ(video.ContentTags.size(), 2);
    EXPECT_TRUE(video.ContentTags[0].IsLanguageTag);
    EXPECT_FALSE(video.ContentTags[1].IsLanguageTag);
    EXPECT_EQ(video.ContentTags[1].LocalizedName, "Speedrun");
}

// Title, view count and creation time each exist twice, with and without the "clip" prefix. This
// reply fills the prefixed members, so a key tied to the wrong member would show up twice, as one
// missing value and one unexpected value.
TEST(GplModelsReading, ClipFillsEachMemberOnlyFromItsOwnKey)
{
    const auto data = ReadData(QStringLiteral("clip.json"));
    ASSERT_TRUE(data.Clip);
    const auto& clip = *data.Clip;
    EXPECT_EQ(clip.Slug, "FunnyClipSlug");
    EXPECT_EQ(clip.ClipTitle, "What a play");
    EXPECT_TRUE(clip.Title.isNull());
    EXPECT_EQ(clip.ClipViewCount, 1500);
    // An optional keeps "not sent" apart from a clip with 0 views.
    EXPECT_FALSE(clip.ViewCount.has_value());
    EXPECT_EQ(clip.ClipCreatedAt, Utc(2021, 1, 2, 2, 4, 5));
    EXPECT_FALSE(clip.CreatedAt.has_value());
    EXPECT_EQ(clip.DurationSeconds, 30);
    EXPECT_EQ(clip.Url, "https://clips.example.tv/FunnyClipSlug");
    EXPECT_TRUE(clip.EmbedUrl.isEmpty());
    EXPECT_EQ(clip.Curator->DisplayName, "Clipper");
    EXPECT_EQ(clip.Broadcaster->Login, "somechannel");
    EXPECT_FALSE(clip.Game);
    EXPECT_TRUE(clip.ChampBadge.is_null());
    ASSERT_EQ(clip.VideoQualities.size(), 2);
    EXPECT_EQ(clip.VideoQualities[0].Quality, 1080); // sent as text
    EXPECT_EQ(clip.VideoQualities[0].FrameRate, 60);
    EXPECT_EQ(clip.VideoQualities[1].SourceUrl, "https://media.example.tv/clip-360.mp4");
}

TEST(GplModelsReading, GameWithItsStreams)
{
    const auto data = ReadData(QStringLiteral("game.json"));
    ASSERT_TRUE(data.Game);
    const auto& game = *data.Game;
    EXPECT_EQ(game.Name, "Just Chatting");
    EXPECT_FALSE(game.ViewersCount.has_value()); // optional: null stays empty
    EXPECT_TRUE(game.BoxArtUrl.isNull());
    EXPECT_EQ(game.AvatarURL, "https://static.example.tv/avatar/509658.jpg");
    // GameTags and Tags are separate lists filled from separate keys. One has an entry here and
    // the other must stay empty.
    ASSERT_EQ(game.GameTags.size(), 1);
    EXPECT_EQ(game.GameTags[0].TagName, "irl");
    EXPECT_EQ(game.GameTags[0].Scope, "CATEGORY");
    EXPECT_TRUE(game.Tags.isEmpty());
    EXPECT_TRUE(game.Self["follow"].is_object());
    ASSERT_EQ(game.ActiveDropCampaigns.size(), 1);
    EXPECT_EQ(game.ActiveDropCampaigns[0]["connectionURL"], "https://example.com/connect");
    ASSERT_TRUE(game.Streams);
    // The stream is read straight from the raw node by key, without first building a StreamNode.
    EXPECT_EQ(game.Streams->Edges[0].Node["viewersCount"], 10);
    EXPECT_FALSE(game.Videos);
    EXPECT_FALSE(game.Clips);
}

TEST(GplModelsReading, SearchResultsAndSuggestions)
{
    const auto data = ReadData(QStringLiteral("search.json"));
    ASSERT_TRUE(data.SearchFor);
    const auto& search = *data.SearchFor;
    ASSERT_TRUE(search.Channels);
    EXPECT_EQ(search.Channels->Cursor, "Y2hhbm5lbHM=");
    EXPECT_EQ(search.Channels->Score, 12);
    EXPECT_EQ(search.Channels->TotalMatches, 321);
    ASSERT_EQ(search.Channels->Items.size(), 1);
    // Channel hits are typed user records, while game hits below are raw JSON and have to be read
    // by key.
    EXPECT_EQ(search.Channels->Items[0].Login, "somechannel");
    EXPECT_FALSE(search.Channels->Items[0].Stream);
    EXPECT_EQ(search.Channels->Items[0].Followers->TotalCount, 45678);
    ASSERT_EQ(search.Games->Items.size(), 1);
    EXPECT_TRUE(search.Games->Cursor.isNull());
    EXPECT_EQ(search.Games->Items[0]["__typename"], "Game");
    // A search without hits still has its section. The pointer is set and the list is empty, so
    // emptiness has to be tested on Items.
    EXPECT_TRUE(search.Videos->Items.isEmpty());
    EXPECT_EQ(search.Videos->Typename, "SearchForResultVideos");

    ASSERT_TRUE(data.SearchSuggestions);
    const auto& suggestions = *data.SearchSuggestions;
    ASSERT_TRUE(suggestions.Tracking);
    EXPECT_EQ(suggestions.Tracking->ModelTrackingId, "m-7");
    // Both sides are compared as QUuid values, so the letter case and braces of the text in the
    // reply do not matter.
    EXPECT_EQ(suggestions.Tracking->ResponseId, QUuid("{d3b07384-d9a0-4c9b-8f3e-2f8a1b6c7d5e}"));
    ASSERT_EQ(suggestions.Edges.size(), 2);

    // Each edge is converted separately because suggestions differ in shape: the first one points
    // to a channel, the second is plain text without Content or MatchingCharacters, and both
    // pointers need a check.
    const auto channel = Json::FromJson<SearchSuggestionNode>(suggestions.Edges[0].Node);
    EXPECT_EQ(channel.Text, "somechannel");
    ASSERT_TRUE(channel.Content);
    EXPECT_EQ(channel.Content->Typename, "SearchSuggestionChannel");
    EXPECT_EQ(channel.Content->Id, 12826); // from "id", sent as text
    EXPECT_EQ(channel.Content->IsVerified, true);
    EXPECT_EQ(channel.Content->Login, "somechannel");
    ASSERT_TRUE(channel.MatchingCharacters);
    EXPECT_EQ(channel.MatchingCharacters->End, 4);

    const auto text = Json::FromJson<SearchSuggestionNode>(suggestions.Edges[1].Node);
    EXPECT_EQ(text.Id, "sugg-2");
    EXPECT_FALSE(text.Content);
    EXPECT_FALSE(text.MatchingCharacters);
}

TEST(GplModelsReading, CurrentUserWithFollowsFriendsWhispersNotificationsAndEmoteSets)
{
    const auto data = ReadData(QStringLiteral("current-user.json"));
    ASSERT_TRUE(data.CurrentUser);
    const auto& me = *data.CurrentUser;
    // The current user's id is read as a number although other user records keep theirs as text.
    EXPECT_EQ(me.Id, 4242); // sent as text
    EXPECT_EQ(me.Availability, "ONLINE");
    EXPECT_EQ(me.ProfileImageUrl, "https://static.example.tv/user/4242.png");
    ASSERT_TRUE(me.Settings);
    EXPECT_TRUE(me.Settings->IsSharingActivity);
    // Computed from the visibility text; the exact rule is tested further down.
    EXPECT_TRUE(me.Settings->IsVisible());
    EXPECT_EQ(me.Activity["userID"], "12826");
    EXPECT_FALSE(me.FollowedGames);
    EXPECT_FALSE(me.IncomingFriendRequests);

    ASSERT_TRUE(me.Follows);
    EXPECT_FALSE(me.Follows->PageInfo->HasNextPage);
    ASSERT_EQ(me.Follows->Edges.size(), 1);
    EXPECT_EQ(me.Follows->Edges[0].Cursor, "MTU=");
    EXPECT_EQ(me.Follows->Edges[0].Node->Login, "somechannel");
    // Follows are typed users with a raw Self part, whereas the followed live users below are raw
    // JSON as a whole.
    EXPECT_TRUE(me.Follows->Edges[0].Node->Self["follower"].is_object());

    ASSERT_TRUE(me.FollowedLiveUsers);
    ASSERT_EQ(me.FollowedLiveUsers->Nodes.size(), 1);
    EXPECT_EQ(me.FollowedLiveUsers->Nodes[0]["stream"]["viewersCount"], 1234);
    EXPECT_TRUE(me.FollowedLiveUsers->Edges.isEmpty());

    ASSERT_TRUE(me.Friends);
    ASSERT_EQ(me.Friends->Edges.size(), 1);
    // The longer name is needed because "friend" is a C++ keyword.
    const auto& friendNode = *me.Friends->Edges[0].Node;
    EXPECT_EQ(friendNode.Id, 777);
    EXPECT_EQ(friendNode.Availability, "AWAY");
    EXPECT_TRUE(friendNode.Self["follower"].is_null());
    EXPECT_TRUE(friendNode.Hosting.is_null());
    ASSERT_TRUE(friendNode.Activity && friendNode.Activity->User);
    EXPECT_EQ(friendNode.Activity->Type, "WATCHING");
    EXPECT_EQ(friendNode.Activity->User->DisplayName, "SomeChannel");

    ASSERT_EQ(me.EmoteSets.size(), 2);
    EXPECT_EQ(me.EmoteSets[0].Id, "19194");
    ASSERT_EQ(me.EmoteSets[0].Emotes.size(), 2);
    // The emote holds its set's id as a number while the set itself keeps the text "19194".
    EXPECT_EQ(me.EmoteSets[0].Emotes[0].SetId, 19194); // sent as text
    EXPECT_EQ(me.EmoteSets[0].Emotes[1].SetId, 19194);
    EXPECT_EQ(me.EmoteSets[0].Emotes[1].Token, "someBye");
    EXPECT_EQ(me.EmoteSets[0].Owner->Login, "somechannel");
    EXPECT_FALSE(me.EmoteSets[1].Owner);

    ASSERT_TRUE(me.WhisperThreads);
    ASSERT_EQ(me.WhisperThreads->Edges.size(), 1);
    EXPECT_EQ(me.WhisperThreads->Edges[0].Cursor, "1617600000");
    const auto& thread = *me.WhisperThreads->Edges[0].Node;
    // The thread id joins the ids of its two sides: 4242 is the current user and 777 the friend
    // above, who is also the sender of the message.
    EXPECT_EQ(thread.Id, "4242_777");
    EXPECT_EQ(thread.UnreadMessagesCount, 2);
    ASSERT_EQ(thread.Participants.size(), 2);
    // A participant without a chosen colour has a null text, so a caller has to supply a default.
    EXPECT_TRUE(thread.Participants[0].ChatColor.isNull());
    EXPECT_EQ(thread.Participants[1].ChatColor, "#FF69B4");
    EXPECT_EQ(thread.SpamInfo->Likelihood, "LOW");
    EXPECT_EQ(thread.UserLastMessageRead->SentAt, Utc(2021, 4, 5, 6, 0, 0));
    ASSERT_EQ(thread.Messages->Edges.size(), 1);
    const auto& message = *thread.Messages->Edges[0].Node;
    EXPECT_EQ(message.SentAt, Utc(2021, 4, 5, 6, 7, 8, 250));
    EXPECT_EQ(message.From->Id, "777");
    EXPECT_TRUE(message.EditedAt.is_null());
    EXPECT_EQ(message.Content->ContentContent, "hi Kappa");
    ASSERT_EQ(message.Content->Emotes.size(), 1);
    EXPECT_EQ(message.Content->Emotes[0].EmoteId, "25");
    // Positions count from 0 and include both ends. In "hi Kappa" the K is at 3 and the last a at
    // 7, so the length is 7 - 3 + 1 = 5.
    EXPECT_EQ(message.Content->Emotes[0].From, 3);
    EXPECT_EQ(message.Content->Emotes[0].To, 7);

    ASSERT_TRUE(me.Notifications);
    EXPECT_EQ(me.Notifications->Summary->UnseenCount, 3);
    EXPECT_EQ(me.Notifications->Summary->LastSeenAt, Utc(2021, 5, 6, 7, 8, 9));
    EXPECT_TRUE(me.Notifications->PageInfo->HasNextPage);
    ASSERT_EQ(me.Notifications->Edges.size(), 1);
    const auto& noti = *me.Notifications->Edges[0].Node;
    EXPECT_EQ(noti.UserId, "4242");
    // The asterisks for bold text arrive in Body and not in BodyMd, and the reader takes each
    // member from its own key without converting either.
    EXPECT_EQ(noti.BodyMd, "SomeChannel went live");
    EXPECT_EQ(noti.Body, "**SomeChannel** went live");
    EXPECT_FALSE(noti.IsRead);
    EXPECT_EQ(noti.CreatedAt, Utc(2021, 5, 6, 7, 8, 9));
    ASSERT_EQ(noti.Actions.size(), 1);
    EXPECT_EQ(noti.Actions[0].Url, "https://www.example.tv/somechannel");
    EXPECT_TRUE(noti.Actions[0].ModalId.isNull());
}

TEST(GplModelsReading, CheerConfig)
{
    const auto data = ReadData(QStringLiteral("cheer-config.json"));
    ASSERT_TRUE(data.CheerConfig && data.CheerConfig->DisplayConfig);
    const auto& display = *data.CheerConfig->DisplayConfig;
    EXPECT_EQ(display.Backgrounds, QList<QString>({"dark", "light"}));
    EXPECT_EQ(display.Scales.size(), 5);
    EXPECT_EQ(display.Order[1], "SPONSORED");
    ASSERT_EQ(display.Colors.size(), 2);
    EXPECT_EQ(display.Colors[1].Bits, 100);
    EXPECT_EQ(display.Colors[1].ColorColor, "#9c3ee8");
    ASSERT_EQ(display.Types.size(), 2);
    EXPECT_EQ(display.Types[1].Extension, "png");
    ASSERT_EQ(data.CheerConfig->Groups.size(), 1);
    const auto& group = data.CheerConfig->Groups[0];
    // The words in capitals are placeholders. Values for them come from the other parts of the
    // configuration, such as the prefix "Cheer", the background "dark" and the extension "png".
    EXPECT_EQ(group.TemplateUrl, "https://static.example.tv/bits/PREFIX/BACKGROUND/ANIMATION/TIER/SCALE.EXTENSION");
    ASSERT_EQ(group.Nodes.size(), 1);
    EXPECT_EQ(group.Nodes[0].Prefix, "Cheer");
    EXPECT_EQ(group.Nodes[0].Type, "FIRST_PARTY");
    EXPECT_EQ(group.Nodes[0].Typename, "Cheermote");
    EXPECT_TRUE(group.Nodes[0].Campaign.is_null());
    ASSERT_EQ(group.Nodes[0].Tiers.size(), 2);
    EXPECT_EQ(group.Nodes[0].Tiers[1].Bits, 100);
    EXPECT_TRUE(group.Nodes[0].Tiers[1].CanShowInBitsCard);
}

TEST(GplModelsReading, LeaderboardsAndBadges)
{
    const auto data = ReadData(QStringLiteral("leaderboards.json"));
    // The chain stops at the first null pointer, so each step is checked before the next one is
    // followed and the reference below is bound to an existing record.
    ASSERT_TRUE(data.User && data.User->Settings && data.User->Settings->Leaderboard);
    const auto& settings = *data.User->Settings->Leaderboard;
    EXPECT_TRUE(settings.IsCheerEnabled);
    EXPECT_FALSE(settings.IsSubGiftEnabled);
    EXPECT_EQ(settings.DefaultLeaderboard, "BITS");
    EXPECT_EQ(settings.TimePeriod, "WEEK");

    ASSERT_TRUE(data.User->Channel && data.User->Channel->LeaderboardSet);
    EXPECT_EQ(data.User->Channel->Id, 12826);
    const auto& set = *data.User->Channel->LeaderboardSet;
    ASSERT_TRUE(set.Bits && set.Bits->Items);
    EXPECT_EQ(set.Bits->SecondsRemaining, 3600);
    EXPECT_TRUE(set.Bits->MyPosition.is_null());
    const auto& edges = set.Bits->Items->Edges;
    ASSERT_EQ(edges.size(), 2);
    // Leaderboard cursors are numbers, unlike the text cursors of the other connections, and the
    // reader has to take them in either form.
    EXPECT_EQ(edges[0].Cursor, 1);
    EXPECT_EQ(edges[1].Cursor, 2); // a number sent as text
    EXPECT_EQ(edges[0].Node->Rank, 1);
    EXPECT_EQ(edges[0].Node->Score, 25000);
    EXPECT_EQ(edges[0].Node->User->Id, "501");
    EXPECT_EQ(edges[0].Node->Typename, "BitsLeaderboardEntry");
    // An entry may come without its user. Rank and score can still be shown, but User must be
    // checked first.
    EXPECT_FALSE(edges[1].Node->User);
    ASSERT_TRUE(set.SubGift && set.SubGift->Items);
    // An empty leaderboard still has its Items record, so a null pointer and an empty list mean
    // different things.
    EXPECT_TRUE(set.SubGift->Items->Edges.isEmpty());

    ASSERT_EQ(data.Badges.size(), 2);
    EXPECT_EQ(data.Badges[0].SetId, "subscriber");
    EXPECT_EQ(data.Badges[0].Version, "12");
    // As with the badge service, the last part of the address is not the scale: 3 belongs to the
    // 4X image.
    EXPECT_EQ(data.Badges[0].Image4X, "https://static.example.tv/badges/v1/a/3");
    EXPECT_EQ(data.Badges[0].ClickAction, "SUBSCRIBE");
    EXPECT_TRUE(data.Badges[0].ClickUrl.isEmpty());
    EXPECT_EQ(data.Badges[1].Title, "cheer 100");
    EXPECT_TRUE(data.Badges[1].Image2X.isNull());
}

TEST(GplModelsReading, CommunityPoints)
{
    const auto data = ReadData(QStringLiteral("community-points.json"));
    // Commnunity is how the member is spelled, so this name has to be used in code.
    ASSERT_TRUE(data.Commnunity);
    const auto& community = *data.Commnunity;
    EXPECT_EQ(community.Id, 12826);
    EXPECT_EQ(community.DisplayName, "SomeChannel");
    ASSERT_TRUE(community.Self);
    EXPECT_FALSE(community.Self->IsModerator);
    ASSERT_TRUE(community.Channel && community.Channel->Self && community.Channel->Self->CommunityPoints);
    EXPECT_EQ(community.Channel->Id, 12826);
    EXPECT_FALSE(community.Channel->LeaderboardSet);
    const auto& points = *community.Channel->Self->CommunityPoints;
    EXPECT_EQ(points.Balance, 1500);
    // The claim is kept as raw JSON and its id is read as text.
    EXPECT_EQ(points.AvailableClaim["id"], "9a8b7c6d");
    EXPECT_TRUE(points.ActiveMultipliers.isEmpty());

    ASSERT_TRUE(community.Channel->CommunityPointsSettings);
    const auto& settings = *community.Channel->CommunityPointsSettings;
    EXPECT_EQ(settings.Name, "Kernels");
    EXPECT_TRUE(settings.IsEnabled);
    EXPECT_EQ(settings.RaidPointAmount, 250);
    ASSERT_TRUE(settings.Image);
    EXPECT_EQ(settings.Image->Url, "https://static.example.tv/points/1.png");
    EXPECT_TRUE(settings.Image->Url4X.isEmpty());

    ASSERT_EQ(settings.AutomaticRewards.size(), 1);
    const auto& automatic = settings.AutomaticRewards[0];
    // An empty Cost beside a DefaultCost of 150 shows that no own price was set. A plain number
    // would make this look like a price of 0.
    EXPECT_FALSE(automatic.Cost.has_value());
    EXPECT_EQ(automatic.DefaultCost, 150);
    EXPECT_EQ(automatic.MinimumCost, 10);
    EXPECT_EQ(automatic.DefaultImage->Url, "https://static.example.tv/reward/1.png");

    ASSERT_EQ(settings.CustomRewards.size(), 1);
    const auto& custom = settings.CustomRewards[0];
    EXPECT_EQ(custom.Id, QUuid("{8f14e45f-ceea-467e-a6f9-6c3a7e6b2a10}"));
    EXPECT_EQ(custom.Title, "Hydrate");
    EXPECT_TRUE(custom.Prompt.isNull());
    EXPECT_EQ(custom.Cost, 500);
    EXPECT_TRUE(custom.ShouldRedemptionsSkipRequestQueue);
    EXPECT_FALSE(custom.IsPaused);
    // The custom reward's image is raw JSON, whereas the default image of the automatic reward
    // above is a typed record.
    EXPECT_TRUE(custom.Image.is_null());

    ASSERT_EQ(settings.EmoteVariants.size(), 1);
    const auto& variant = settings.EmoteVariants[0];
    EXPECT_EQ(variant.Id, 301);
    EXPECT_EQ(variant.Emote->Token, "someHi");
    EXPECT_EQ(variant.Emote->Typename, "Emote");
    ASSERT_EQ(variant.Modifications.size(), 1);
    EXPECT_EQ(variant.Modifications[0].Emote->Token, "someHi_BW");
    // The dark and light icons are independent pointers, so having one says nothing about the
    // other.
    EXPECT_FALSE(variant.Modifications[0].ModifierIconDark);
    EXPECT_EQ(variant.Modifications[0].ModifierIconLight->Url, "https://static.example.tv/mod/bw.png");
    // Here the type name is held as raw JSON, so is_null is asked instead of isNull as for text
    // members.
    EXPECT_TRUE(variant.Typename.is_null());

    ASSERT_TRUE(settings.Earning);
    EXPECT_EQ(settings.Earning->FollowPoints, 300);
    EXPECT_EQ(settings.Earning->CheerPoints, 0);
    ASSERT_EQ(settings.Earning->WatchStreakPoints.size(), 2);
    EXPECT_EQ(settings.Earning->WatchStreakPoints[1].Points, 350);
}

TEST(GplModelsReading, SubscriptionOffersAndTheViewersSubscription)
{
    const auto data = ReadData(QStringLiteral("sub-modal.json"));
    ASSERT_TRUE(data.User);
    const auto& products = data.User->SubscriptionProducts;
    ASSERT_EQ(products.size(), 2);
    EXPECT_EQ(products[0].Tier, 1000); // sent as text
    EXPECT_EQ(products[0].EmoteSetId, "19194");
    EXPECT_TRUE(products[0].HasAdFree);
    EXPECT_EQ(products[0].Url, "https://www.example.tv/products/somechannel");
    // Total and Exponent belong together: 499 with an exponent of 2 is 4.99, so the total must not
    // be shown as it is.
    EXPECT_EQ(products[0].PriceInfo->Total, 499);
    EXPECT_EQ(products[0].PriceInfo->Exponent, 2);
    EXPECT_EQ(products[0].Interval->Unit, "MONTH");
    ASSERT_EQ(products[0].Emotes.size(), 1);
    EXPECT_EQ(products[0].Emotes[0].Token, "someHi");
    ASSERT_TRUE(products[0].Self);
    EXPECT_TRUE(products[0].Self->CanGiftInChannel);
    EXPECT_TRUE(products[0].Self->Promotion.is_null());
    EXPECT_EQ(products[1].Tier, 2000);
    // The viewer's part is missing on the second product, so Self needs a check for each product.
    EXPECT_FALSE(products[1].Self);

    // The viewer's relation, kept as received in the user node, reads into the subscription state.
    const auto self = Json::FromJson<Models::SubModalSelf>(data.User->Self);
    EXPECT_FALSE(self.CanPrimeSubscribe);
    EXPECT_EQ(self.SubscriptionGiftCount, 2);
    EXPECT_FALSE(self.PrimeSubCreditBenefit);
    // The two tenures are read separately. A viewer without a running streak can still have 14
    // months in total.
    EXPECT_FALSE(self.StreakTenure);
    ASSERT_TRUE(self.CumulativeTenure);
    EXPECT_EQ(self.CumulativeTenure->Months, 14);
    EXPECT_EQ(self.CumulativeTenure->DaysRemaining, 12);
    ASSERT_TRUE(self.SubscriptionBenefit);
    EXPECT_EQ(self.SubscriptionBenefit->Id, 8080);
    EXPECT_EQ(self.SubscriptionBenefit->Tier, 2000);
    EXPECT_EQ(self.SubscriptionBenefit->EndsAt, Utc(2021, 7, 1, 0, 0, 0));
    EXPECT_TRUE(self.SubscriptionBenefit->RenewsAt.is_null());
    // Gift and Gifter are checked in order before the lines below follow them. A subscription that
    // was not a gift need not have either.
    ASSERT_TRUE(self.SubscriptionBenefit->Gift && self.SubscriptionBenefit->Gift->Gifter);
    EXPECT_TRUE(self.SubscriptionBenefit->Gift->IsGift);
    EXPECT_EQ(self.SubscriptionBenefit->Gift->Gifter->Id, 99);
}

TEST(GplModelsReading, AbsentKeysLeaveStartValues)
{
    // The clip is present but empty, which gives a record with start values. The video key is
    // absent, which leaves the pointer null. Only the second case may be treated as "no such
    // item".
    const auto reply = Json::Parse<GplResponse>(R"({"data":{"clip":{},"user":{"stream":{}}}})");
    ASSERT_TRUE(reply.Data);
    EXPECT_FALSE(reply.Extensions);
    EXPECT_TRUE(reply.Data->Clip->VideoQualities.isEmpty());
    EXPECT_TRUE(reply.Data->Clip->Slug.isNull());
    EXPECT_FALSE(reply.Data->Clip->DurationSeconds.has_value());
    EXPECT_EQ(reply.Data->User->Stream->ViewersCount, 0);
    EXPECT_FALSE(reply.Data->User->Stream->Broadcaster);
    EXPECT_FALSE(reply.Data->Video);

    // An answer with errors only has no data.
    EXPECT_FALSE(Json::Parse<GplResponse>(R"({"errors":[{"message":"failed integrity check"}]})").Data);
}

// The parameter is a file name inside the "bad" fixture folder, and each file becomes a test of
// its own.
class GplModelsBadReply : public testing::TestWithParam<std::string> {};

TEST_P(GplModelsBadReply, FailsTheWholeRead)
{
    // The parameter has no folder part, so it is put back here.
    const std::string text = FixtureText(QStringLiteral("bad/") + QString::fromStdString(GetParam()));
    // One malformed value fails the complete parse, and the caller gets an exception instead of a
    // partly filled reply. The text is printed on failure to show which value was accepted.
    EXPECT_THROW(Json::Parse<GplResponse>(text), Json::JsonError) << text;
}

// The lambda is called on the spot while googletest registers the tests, before any test body
// runs. A new JSON file in the folder therefore becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Fixtures, GplModelsBadReply, testing::ValuesIn([] {
                             std::vector<std::string> names;
                             // entryList gives bare file names without the folder, and the filter
                             // lets through only names ending in ".json", which the name function
                             // below counts on.
                             for (const auto& name : QDir(FixturePath(QStringLiteral("bad")))
                                                         .entryList({QStringLiteral("*.json")}, QDir::Files))
                                 names.push_back(name.toStdString());
                             return names;
                         }()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Cuts the five characters of ".json" and replaces hyphens, which are
                             // not allowed in test names: "wrong-type.json" becomes "wrong_type".
                             // Two files that differ only in "-" and "_" would get the same name,
                             // and googletest requires names to be unique.
                             std::string name = info.param.substr(0, info.param.size() - 5);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(GplModelsComputed, IsVisibleOnlyForExactlyOnline)
{
    // The comparison is exact and case-sensitive, so "online" is not visible. Null, empty and
    // absent values count as hidden too.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"visibility":"ONLINE"})", true},  {R"({"visibility":"online"})", false},
        {R"({"visibility":"OFFLINE"})", false}, {R"({"visibility":""})", false},
        {R"({"visibility":null})", false},      {R"({})", false},
    };
    for (const auto& [text, visible] : cases)
        EXPECT_EQ(Json::Parse<Settings>(text).IsVisible(), visible) << text;
}

TEST(GplModelsComputed, HasTitleUnlessNullOrEmpty)
{
    // The title is not trimmed, so a single space counts as a title. Null, empty and absent do
    // not.
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"title":null})", false}, {R"({"title":""})", false}, {R"({"title":" "})", true},
        {R"({"title":"About"})", true}, {R"({})", false},
    };
    for (const auto& [text, hasTitle] : cases)
        EXPECT_EQ(Json::Parse<Models::Panel>(text).HasTitle(), hasTitle) << text;
}

// The setter raises the event without comparing old and new values: setting 10 twice gives two
// calls. A handler that must react only to real changes has to compare for itself.
TEST(GplModelsStreamNode, ViewersSetterNotifiesEveryTime)
{
    auto node = std::make_shared<Models::StreamNode>();
    std::vector<std::pair<const Models::StreamNode*, QString>> raised;
    // The sender is stored by address, so the test can tell that handlers receive the node itself
    // and not a copy.
    node->PropertyChanged.Add([&raised](const Models::StreamNode& sender, const QString& name) {
        raised.emplace_back(&sender, name);
    });

    node->Viewers(10);
    node->Viewers(10);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].first, node.get());
    // The event names the field ViewersCount and not the setter Viewers, so a handler that filters
    // by name has to use the field's name.
    EXPECT_EQ(raised[0].second, "ViewersCount");
    EXPECT_EQ(node->ViewersCount, 10);

    // Assigning the field directly changes the value that Viewers() returns but tells no handler.
    // Code that needs the event must go through the setter.
    node->ViewersCount = 11; // the reader's setter stores only
    EXPECT_EQ(raised.size(), 2u);
    EXPECT_EQ(node->Viewers(), 11);
}

TEST(GplModelsStreamNode, HandlersCanBeRemovedAndAreNotCopied)
{
    Models::StreamNode node;
    int first = 0;
    int second = 0;
    // Add returns the token that Remove needs, so a handler whose token is thrown away, like the
    // second one, cannot be removed later.
    const auto token = node.PropertyChanged.Add([&first](const Models::StreamNode&, const QString&) { ++first; });
    node.PropertyChanged.Add([&second](const Models::StreamNode&, const QString&) { ++second; });

    node.Viewers(1);
    node.PropertyChanged.Remove(token);
    node.Viewers(2);
    // The first handler saw only the value 1, as it was removed before the value 2 was set. The
    // second one saw both.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);

    // Copying takes the values but not the handlers. Setting 3 on the copy leaves the counter at 2
    // and the original at 2, so whoever watches a node has to add a handler to its copy as well.
    Models::StreamNode copy = node;
    copy.Viewers(3);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(copy.ViewersCount, 3);
    EXPECT_EQ(node.ViewersCount, 2);

    // A handler may remove itself while it runs.
    quint64 self = 0;
    int once = 0;
    // The token exists only after Add returns, so self is declared beforehand and captured by
    // reference. The handler reads it when it is called, by which time it has been assigned.
    self = copy.PropertyChanged.Add([&](const Models::StreamNode& sender, const QString&) {
        ++once;
        copy.PropertyChanged.Remove(self);
        EXPECT_EQ(&sender, &copy);
    });
    // This call runs the handler, which removes itself, and the next one finds it gone, so the
    // count stays at 1. Raising the event must therefore cope with its handler list changing
    // during the call.
    copy.Viewers(4);
    copy.Viewers(5);
    EXPECT_EQ(once, 1);
}

// Members without a value are written as null instead of being left out, so a reader of the text
// sees each key in a fixed order.
TEST(GplModelsWriting, WritesEveryMemberInTableOrder)
{
    Models::ClipNode clip;
    clip.Id = "c1";
    clip.Slug = "Slug";
    clip.ClipTitle = "t";
    clip.ViewCount = 7;
    clip.CreatedAt = Utc(2021, 1, 2, 3, 4, 5);
    // The values are matched to the members by position: frame rate 30, quality 720, then the
    // address. Changing the order of the members in ClipQuality would swap them here.
    clip.VideoQualities = {Models::ClipQuality{30, 720, QStringLiteral("https://media.example.tv/720.mp4")}};
    // The time is written with milliseconds and a numeric offset even when both are zero.
    const std::string expected =
        R"({"id":"c1","__typename":null,"slug":"Slug","url":null,"embedURL":null,"clipTitle":"t","title":null,)"
        R"("clipViewCount":null,"viewCount":7,"curator":null,"thumbnailURL":null,"broadcaster":null,"game":null,)"
        R"("clipCreatedAt":null,"createdAt":"2021-01-02T03:04:05.000+00:00","durationSeconds":null,"language":null,)"
        R"("champBadge":null,"videoQualities":[{"frameRate":30,"quality":720,"sourceURL":"https://media.example.tv/720.mp4"}]})";
    EXPECT_EQ(Json::Serialize(clip), expected);
    // Reading the nulls back has to give empty members again, otherwise the second writing would
    // show 0 or "" in their place.
    EXPECT_EQ(Json::Serialize(Json::Parse<Models::ClipNode>(expected)), expected);
}
