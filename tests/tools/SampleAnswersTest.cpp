/*
 * Calls the client's own request functions against the running service program and checks the
 * decoded answers, so both the requests and the readers are exercised. Each test gets a fresh
 * child process and configuration from the fixture, and CorvaneTest::Run turns an asynchronous
 * call into a plain result or an exception. Some tests follow one answer closely: the first batch,
 * paging, the sign-in and the feature document. The broad one puts its calls in a table and asks
 * each for a number above zero. Answers fetched early in a test often supply the ids or counts
 * that later checks use.
 */
#include "FakeServiceProgram.h"

#include "Badges/API.h"
#include "Emotes/BttvAPI.h"
#include "Emotes/FfzAPI.h"
#include "Gql.h"
#include "GqlBroswer.h"
#include "GqlChannels.h"
#include "GqlChats.h"
#include "GqlClips.h"
#include "GqlEmotes.h"
#include "GqlFollows.h"
#include "GqlFriends.h"
#include "GqlGames.h"
#include "GqlNotifications.h"
#include "GqlSearches.h"
#include "GqlStatus.h"
#include "GqlWhishpers.h"
#include "HttpHelper.h"
#include "TestEnvironment.h"
#include "napis/Authentications.h"
#include "napis/Comments.h"
#include "napis/Users.h"

#include <QSet>

#include <functional>

namespace {

namespace Api = CorvaneApi;
namespace Gql = CorvaneApi::Gql;

using SampleAnswers = FakeServiceProgram;

// The set drops repeated logins, so comparing its size with the list's size shows whether a
// channel came twice.
QSet<QString> LoginsOf(const QList<std::shared_ptr<Api::Data::TwitchStream>>& streams)
{
    QSet<QString> logins;
    for (const auto& stream : streams)
        logins.insert(stream->BroadcasterLogin);
    return logins;
}

// The main page's first batch: the followed channels (live ones with their stream), the
// recommended channels (live, not followed) and the friend who is online.
TEST_F(SampleAnswers, SidePaneListsFollowedRecommendedAndFriends)
{
    // One request carries three queries, and their replies are told apart by position alone:
    // followed channels at 0, recommended ones at 1, friends at 2.
    const auto replies = CorvaneTest::Run(Gql::GetFollowedAndRecommendStream(ClientId()));
    ASSERT_EQ(replies.size(), 3);
    ASSERT_TRUE(replies[0].Data && replies[0].Data->CurrentUser && replies[0].Data->CurrentUser->Follows);
    QSet<QString> followed;
    // Counts the followed channels that have a stream; the separate live list at the end of the
    // test must have exactly this size.
    int live = 0;
    for (const auto& edge : replies[0].Data->CurrentUser->Follows->Edges) {
        ASSERT_TRUE(edge.Node);
        followed.insert(edge.Node->Login);
        if (edge.Node->Stream) {
            ++live;
            EXPECT_GT(edge.Node->Stream->ViewersCount, 0) << edge.Node->Login.toStdString();
            // The picture must be served from the configured web root, so an address pointing at
            // another host fails here.
            EXPECT_TRUE(edge.Node->Stream->PreviewImageUrl.startsWith(ConfigText("service.webRoot")));
        }
    }
    EXPECT_TRUE(followed.contains(QStringLiteral("amberquill")));
    EXPECT_TRUE(followed.contains(QStringLiteral("xenonpaws")));
    EXPECT_GT(live, 0);
    // Together with the check above, this asks for at least one live and at least one offline
    // channel, so both shapes of a followed entry are read.
    EXPECT_LT(live, followed.size()) << "some followed channels are offline";

    ASSERT_TRUE(replies[1].Data && replies[1].Data->RecommendedStreams);
    const auto& recommended = replies[1].Data->RecommendedStreams->Edges;
    EXPECT_FALSE(recommended.isEmpty());
    for (const auto& edge : recommended) {
        ASSERT_TRUE(edge.Node && edge.Node->Broadcaster);
        // The set filled from the first reply is reused here: a channel that is already followed
        // must not be recommended as well.
        EXPECT_FALSE(followed.contains(edge.Node->Broadcaster->Login)) << edge.Node->Broadcaster->Login.toStdString();
    }

    ASSERT_TRUE(replies[2].Data && replies[2].Data->CurrentUser && replies[2].Data->CurrentUser->Friends);
    const auto& friends = replies[2].Data->CurrentUser->Friends->Edges;
    ASSERT_EQ(friends.size(), 1);
    ASSERT_TRUE(friends[0].Node);
    EXPECT_EQ(friends[0].Node->Login, QStringLiteral("mossrook"));
    EXPECT_EQ(friends[0].Node->Availability, QStringLiteral("ONLINE"));

    // The followed live list of the following page is the same channels' live part.
    const auto followedLive = CorvaneTest::Run(Gql::Follows::GetLiveChannels(ClientId()));
    // This is a second, separate request, so the two answers have to agree on how many followed
    // channels are live.
    EXPECT_EQ(followedLive.size(), live);
    EXPECT_TRUE(LoginsOf(followedLive).contains(QStringLiteral("amberquill")));
}

// A paged list hands out a cursor while there is more, and the pages together hold every live
// sample channel once, most viewers first.
TEST_F(SampleAnswers, LiveChannelsPageWithCursorsToTheEnd)
{
    QList<std::shared_ptr<Api::Data::TwitchStream>> all;
    // An empty cursor asks for the first page; after that, each page's own cursor asks for the
    // next one.
    std::optional<QString> cursor;
    int pages = 0;
    // The limit of 20 pages stops the loop if the service keeps handing out cursors. In that case
    // the cursor is still set afterwards, and the first check below the loop reports it.
    do {
        const auto page = CorvaneTest::Run(Gql::Broswer::GetLiveChannel(ClientId(), Gql::Broswer::Sort::ViewerCount, cursor, {}));
        EXPECT_FALSE(page.Data.isEmpty());
        for (const auto& stream : page.Data)
            all.append(stream);
        cursor = page.Cursor;
        ++pages;
    } while (cursor && pages < 20);
    EXPECT_FALSE(cursor) << "the list never ended";
    // At least three pages makes sure that a cursor was handed back at least twice, which a list
    // fitting on one page would not show.
    EXPECT_GE(pages, 3);
    EXPECT_EQ(all.size(), 24);
    // If one page repeated the last channel of the page before, the list would hold one entry more
    // than the set of logins.
    EXPECT_EQ(LoginsOf(all).size(), all.size()) << "a channel came twice";
    // Neighbours are compared across page borders too, because the pages were joined into one
    // list. Equal viewer counts are allowed: 300, 200, 200 passes, while 200, 300 fails.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_GE(all[i - 1]->ViewersCount, all[i]->ViewersCount);

    // A cursor the service does not know has to surface as an exception; an answer that quietly
    // began again at the first page would fail this check.
    const auto unknownCursor = [] {
        return CorvaneTest::Run(Gql::Broswer::GetLiveChannel(ClientId(), Gql::Broswer::Sort::ViewerCount,
                                                QStringLiteral("not-a-cursor"), std::nullopt));
    };
    EXPECT_ANY_THROW(unknownCursor());
}

// Every list and record the browsing pages, the panels and the player load comes back through
// the client's own readers with sample items in it.
TEST_F(SampleAnswers, EveryBrowsingCallHasSampleItems)
{
    const QString id = ClientId();
    const QString chess = QStringLiteral("Chess");
    const QString channel = QStringLiteral("amberquill");
    // The channel record, a clip's slug and a whisper thread are fetched first because entries of
    // the table need them as arguments. They are asserted rather than expected, since the table's
    // functions dereference them.
    const auto channelInfo = CorvaneTest::Run(Gql::Channels::GetChannelInfo(channel, id));
    ASSERT_TRUE(channelInfo);
    const auto clips = CorvaneTest::Run(Gql::Channels::GetClips(id, channel, Api::TimeRanges::All, std::nullopt));
    ASSERT_FALSE(clips.Data.isEmpty());
    const QString slug = clips.Data.front()->SlugId;
    const auto threads = CorvaneTest::Run(Gql::Whishpers::GetThreads(id, std::nullopt));
    ASSERT_TRUE(threads && !threads->Edges.isEmpty() && threads->Edges.front().Node);

    // Nothing is requested while the table is built: each entry is a function that runs in the
    // loop below. They capture the locals above by reference, so the table must not outlive this
    // test body. Each one boils its answer down to a number, usually the length of a list. Where
    // the answer is a single record, a condition becomes 1 or 0, as for "channel" and "presence",
    // or the length of a text is used, as for "clip".
    const std::vector<std::pair<const char*, std::function<qsizetype()>>> calls{
        {"discover", [&] { return CorvaneTest::Run(Gql::GetDiscover(id)).size(); }},
        {"top tags", [&] { return CorvaneTest::Run(Gql::GetTopTags(id, false)).size(); }},
        {"categories", [&] { return CorvaneTest::Run(Gql::Broswer::GetCategories(id, std::nullopt, {})).Data.size(); }},
        {"game banner", [&] { return CorvaneTest::Run(Gql::Games::GetGame(chess, id))->Tags.size(); }},
        {"game streams",
         [&] { return CorvaneTest::Run(Gql::Games::GetLiveChannel(id, chess, Gql::Broswer::Sort::ViewerCount, {}, {})).Data.size(); }},
        {"game videos",
         [&] {
             return CorvaneTest::Run(Gql::Games::GetVideos(id, chess, Api::VideoSort::Views, Api::VideoTypes::All, {}, {})).Data.size();
         }},
        {"game clips", [&] { return CorvaneTest::Run(Gql::Games::GetClips(id, chess, Api::TimeRanges::_7d, {}, {})).Data.size(); }},
        {"channel", [&] { return qsizetype(channelInfo->ProfileViewCount > 0 && !channelInfo->OfflineImageURL.isEmpty()); }},
        {"channel videos",
         [&] {
             return CorvaneTest::Run(Gql::Channels::GetVideos(id, channel, Api::VideoSort::Recent, Api::VideoTypes::All, {})).Data.size();
         }},
        {"channel followers", [&] { return CorvaneTest::Run(Gql::Channels::GetFollowers(id, channel, {})).Data.size(); }},
        {"channel follows", [&] { return CorvaneTest::Run(Gql::Channels::GetFollows(id, channel, {})).Data.size(); }},
        {"channel panels", [&] { return CorvaneTest::Run(Gql::Channels::GetPanels(id, channelInfo->Id)).size(); }},
        {"video with storyboard",
         [&] { return CorvaneTest::Run(Gql::Channels::GetVideo(QStringLiteral("60000001"), id))->SeekPreviewsURL.size(); }},
        {"clip", [&] { return CorvaneTest::Run(Gql::Channels::GetClip(slug, id))->Slug.size(); }},
        {"clip sources", [&] { return CorvaneTest::Run(Gql::Clips::GetCipVideo(slug, id)).size(); }},
        {"followed categories", [&] { return CorvaneTest::Run(Gql::Follows::GetCategories(id)).size(); }},
        {"followed videos", [&] { return CorvaneTest::Run(Gql::Follows::GetVideos(id, {})).Data.size(); }},
        {"followed channels", [&] { return CorvaneTest::Run(Gql::Follows::GetChannels(id, {})).Data.size(); }},
        {"followed hosts", [&] { return CorvaneTest::Run(Gql::Follows::GetHosts(id)).size(); }},
        {"suggestions", [&] { return CorvaneTest::Run(Gql::Searches::GetSuggestions(QStringLiteral("ch"), id)).size(); }},
        {"search", [&] { return CorvaneTest::Run(Gql::Searches::SearchGeneral(chess, id))->Games->Items.size(); }},
        {"tag search", [&] { return CorvaneTest::Run(Gql::SearchTags(id, QStringLiteral("pro"), Api::GplData::TagScopeEnum::ScopeCategory)).size(); }},
        {"friend search", [&] { return CorvaneTest::Run(Gql::Friends::SearchFriends(QStringLiteral("quill"), id)).size(); }},
        {"friends", [&] { return CorvaneTest::Run(Gql::Friends::GetFriends(id)).size(); }},
        {"friend requests", [&] { return CorvaneTest::Run(Gql::Friends::GetFriendRequests(id, {})).Data.size(); }},
        {"notification count", [&] { return qsizetype(CorvaneTest::Run(Gql::Notifications::GetNotificationSum(id))->UnseenCount); }},
        {"notifications",
         [&] {
             return CorvaneTest::Run(Gql::Notifications::GetNotificationsList(id, 10, std::nullopt, QStringLiteral("en")))->Edges.size();
         }},
        {"whisper messages",
         [&] { return CorvaneTest::Run(Gql::Whishpers::GetMessages(threads->Edges.front().Node->Id, id, {}))->Messages->Edges.size(); }},
        {"presence", [&] { return qsizetype(CorvaneTest::Run(Gql::Status::GetStatus(id))->Settings != nullptr); }},
        {"emote sets", [&] { return CorvaneTest::Run(Gql::Emotes::GetEmotes(id)).size(); }},
        {"channel emotes", [&] { return CorvaneTest::Run(Gql::Emotes::GetEmotes(id, channel))->Emotes.size(); }},
        {"chatters", [&] { return CorvaneTest::Run(Gql::Chats::GetUsersInChat(channel, id)).Chatters->Viewers.size(); }},
        {"global badges", [&] { return CorvaneTest::Run(Api::Badges::v1::API::GetGlobalBadges(id))->BadgeSets.size(); }},
        {"channel badges", [&] { return CorvaneTest::Run(Api::Badges::v1::API::GetChannelBadges(channelInfo->Id, id))->BadgeSets.size(); }},
        {"emote service", [&] { return CorvaneTest::Run(Api::Emotes::BttvAPI::GetChanelEmotes(channel))->Emotes.size(); }},
        {"second emote service", [&] { return CorvaneTest::Run(Api::Emotes::FfzAPI::GetChanelEmotes(channelInfo->Id))->Sets.Size(); }},
    };
    // One failing entry does not end the loop, so a single run names all the calls that came back
    // empty or threw.
    for (const auto& [name, call] : calls) {
        // Adds the entry's name to failures raised in this round; without it they would all point
        // at the same line.
        SCOPED_TRACE(name);
        try {
            EXPECT_GT(call(), 0);
        } catch (const std::exception& failure) {
            // An exception is turned into an ordinary failure here. If it left the loop, the
            // entries after it would not be tried.
            ADD_FAILURE() << failure.what();
        }
    }
}

// The demo account signs in with the credential login; the identity service then accepts its
// token, and the user lookup names the demo viewer.
TEST_F(SampleAnswers, DemoAccountSignsInWithTheCredentialLogin)
{
    using Api::napis::Authentications;
    // The password contains a space, so the sign-in also shows that such a value reaches the
    // service unchanged.
    Api::napis::Models::LoginRequest login;
    login.Username = QStringLiteral("viewer");
    login.Password = QStringLiteral("correct horse");
    login.ClientId = ClientId();
    const QString token = CorvaneTest::Run(Authentications::Authenticate(login));
    EXPECT_FALSE(token.isEmpty());
    // This call is given the client id and not the token, so it belongs after the sign-in.
    // Comparing with a filled optional makes both an empty result and false fail.
    EXPECT_EQ(CorvaneTest::Run(Authentications::ValidateToken(ClientId())), std::optional<bool>(true));
    const auto user = CorvaneTest::Run(Api::napis::Users::GetUser(ClientId(), QString(), QString()));
    EXPECT_EQ(user.Login, QStringLiteral("viewer"));
    // Signed in, a recorded video's chat replays from its comments.
    const auto comments = CorvaneTest::Run(Api::napis::Comments::GetCommentsFromVideo(QStringLiteral("60000001"), ClientId(), 0, {}));
    EXPECT_FALSE(comments.Comments.isEmpty());

    // The request is a copy of the one that just worked with only the password changed, so a
    // refusal can be put down to the password.
    Api::napis::Models::LoginRequest wrong = login;
    wrong.Password = QStringLiteral("wrong");
    EXPECT_ANY_THROW(CorvaneTest::Run(Authentications::Authenticate(wrong)));
}

// The feature document chooses the credential sign-in and switches the ad networks off.
TEST_F(SampleAnswers, FeatureDocumentChoosesTheCredentialSignIn)
{
    // The document's address comes from the configuration the child wrote, so the text is read
    // from wherever that configuration points.
    const QString text = CorvaneTest::Run(Api::HttpHelper::GetStringAsync(ConfigText("features.documentUrl")));
    const auto document = nlohmann::json::parse(text.toStdString(), nullptr, false);
    ASSERT_TRUE(document.is_object()) << text.toStdString();
    // The fallback is the opposite of the expected value, so a missing key fails just like a wrong
    // one; the ad setting below uses true as its fallback for the same reason.
    EXPECT_EQ(document.value("nl", false), true);
    // The key is checked before it is indexed because the document is const, and indexing a const
    // JSON object with an absent key is undefined.
    ASSERT_TRUE(document.contains("adsettings") && document["adsettings"].is_object());
    EXPECT_EQ(document["adsettings"].value("adduplex", true), false);
}

} // namespace
