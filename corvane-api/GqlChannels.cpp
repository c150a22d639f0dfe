/*
 * Asks the service about one channel and sends it the viewer's changes. Reads build a persisted
 * query, send it with Batch and pick the reply by the member it holds; where several queries share
 * a request, the picked records are merged into one. Changes go through Change, which checks that
 * the service confirmed them. The minute-watched event takes its own path: GetSpadeUrl finds the
 * collector's address and LogMinuteWatch posts to it, both using the same address test. The one
 * state kept between calls is ServerSessionId, written by InitTwitchSettings.
 */
#include "GqlChannels.h"

#include "Config/AppConfig.h"
#include "Gql.h"
#include "GqlGames.h"
#include "HttpContent.h"
#include "HttpHelper.h"
#include "NetworkError.h"
#include "napis/Authentications.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

#include <stdexcept>

namespace CorvaneApi::Gql {

// Empty until InitTwitchSettings finds the session cookie. A later call that throws, or whose
// cookies hold no session id, leaves the earlier value in place.
std::optional<QString> ServerSessionId;

} // namespace CorvaneApi::Gql

namespace CorvaneApi::Gql::Channels {

using GplData::GplResponse;
using Reply = GplData::Data;

namespace {

// ---- Wire values of the list options (sort and period words are shared with the categories) ----

// The one broadcast type the video tower filters by; all types is null.
Var BroadcastTypeWord(VideoTypes type)
{
    // Has no default branch, so a compiler that checks enum switches can point out a newly added
    // VideoTypes value that has no word here.
    switch (type) {
    case VideoTypes::All: return nullptr;
    case VideoTypes::PastPremierers: return "PAST_PREMIERE";
    case VideoTypes::PastBroadcasts: return "ARCHIVE";
    case VideoTypes::Highlights: return "HIGHLIGHT";
    case VideoTypes::Uploads: return "UPLOAD";
    }
    // Reached only by a value outside the cases above, such as a cast integer; it then filters
    // nothing, like All.
    return nullptr;
}

// ---- Shared steps ------------------------------------------------------------------------------

// Posts one change and fails unless the service confirms it under data.<member>.
QCoro::Task<> Change(QString clientId, Json::Value operation, const char* member)
{
    // Asks for raw JSON replies, so that one helper can look up the confirmation of different
    // changes by name. `member` is kept as a bare pointer across the wait, so it has to outlive
    // the request; the callers pass string literals.
    const auto replies = co_await Batch<Json::Value>(std::move(clientId), std::move(operation));
    RequireChange(FirstReply(replies), member);
}

// The first reply whose user holds `connection`, as one page of T records.
template <class T, class Connection>
PagedResponse<T> UserPage(const QList<GplResponse>& replies, Connection connection)
{
    // `connection` is a member pointer such as &UserNode::Videos. The reply is chosen by its user
    // alone, and the connection is then looked up in that one reply; the callers here send a
    // single operation, so there is no other reply to choose.
    return ToPage<T>(Require(FirstReplyWith(replies, &Reply::User), &Reply::User, connection));
}

// The channel page's own query: the channel with its chanlets.
Json::Value ChannelRootQuery(const QString& loginName)
{
    // The hash stands for a query text stored by the service, so the variables have to be the ones
    // that text declares. GetChannelInfo and GetChannelInfoBar both use this query, and a change
    // here reaches both.
    return PersistedQuery("ChannelRoot_Channel", "90a23e279e3ed997efcf53550abc3570bbaabee73f78d2f36bef770fa232e91b",
                          Object({{"currentChannelLogin", loginName}, {"includeChanlets", true}}));
}

// A page of 15 of a channel's followers or follows, the newest first.
Json::Value FollowListVariables(const QString& login, const std::optional<QString>& cursor)
{
    // No cursor asks for the first page. A channel with 40 followers comes as pages of 15, 15 and
    // 10, each later one asked for with the cursor of the page before.
    return Object({{"limit", 15}, {"login", login}, {"order", "DESC"}, {"cursor", cursor}});
}

// The waiting half of GetFollowers and GetFollows, which differ only in operation and connection.
// Its parameters are values, so the coroutine owns them after those two functions have returned.
template <class Connection>
QCoro::Task<PagedResponse<UserNode>> FollowList(QString clientId, Json::Value operation, Connection connection)
{
    const auto replies = co_await Batch(std::move(clientId), std::move(operation));
    co_return UserPage<UserNode>(replies, connection);
}

// The first reply with data for which `accept` holds; replies without data are passed over, so
// an auxiliary query that the service failed leaves its members to the base.
template <class Accept>
const GplResponse* FirstWhere(const QList<GplResponse>& replies, Accept accept)
{
    for (const GplResponse& reply : replies) {
        // Data is tested first because `accept` receives a reference to it. The pointer returned
        // points into `replies`, so the list must outlive its use.
        if (reply.Data && accept(*reply.Data))
            return &reply;
    }
    // Null is an ordinary outcome: the callers then keep what the base record already has.
    return nullptr;
}

// ---- The event collector -----------------------------------------------------------------------

// An https address, or an http one on this machine (the stand-in services).
bool IsCollectorAddress(const QString& text)
{
    // Strict parsing refuses a malformed address, where the default mode would try to repair it.
    const QUrl url(text, QUrl::StrictMode);
    // A text such as "https:/track" can parse with a scheme but no host, and the scheme test below
    // would let it through.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    return url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback();
}

// Bad JSON, a missing or non-text member and a refused address all end in the same empty result,
// so the caller has one case to handle.
std::optional<QString> CollectorIn(const QString& document)
{
    const QByteArray bytes = document.toUtf8();
    // The last argument turns parse exceptions off. Malformed text gives a discarded value, which
    // is not an object and so leaves by the next test.
    const Json::Value settings = Json::Value::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!settings.is_object())
        return std::nullopt;
    const auto member = settings.find("spade_url");
    // The type is tested before the read, because get<std::string>() throws on a number or null.
    if (member == settings.end() || !member->is_string())
        return std::nullopt;
    // Trimmed before the check, so that the address tested is exactly the one returned and later
    // posted to.
    const QString address = QString::fromStdString(member->get<std::string>()).trimmed();
    if (!IsCollectorAddress(address))
        return std::nullopt;
    return address;
}

// 100 seconds. Qt counts this as time without any bytes transferred, not as a limit on the whole
// request, so a slow but moving reply is not cut off.
constexpr int TransferTimeoutMs = 100'000;

} // namespace

// ---- Channel information -----------------------------------------------------------------------

QCoro::Task<std::shared_ptr<UserNode>> GetChannelInfo(QString loginName, QString clientId)
{
    auto channel = ChannelRootQuery(loginName);
    auto infoBar =
        PersistedQuery("ChannelRoot_ChannelInfoBar", "77b569088a05cff1a6834fcec0d82ef4c5d26b53cd1fecdd607a38ef5bd8ee74",
                       Object({{"login", loginName}}));
    auto banner =
        PersistedQuery("OfflineBannerOverlay", "64116eb1e0e2818e8d7a8afb2fa1e9a2fac5b2d1b5e8300b39209aa414f2e577",
                       Object({{"login", loginName}}));
    const auto replies = co_await Batch(clientId, std::move(channel), std::move(infoBar), std::move(banner));

    // The replies are merged by what they hold, not by their place in the batch.
    const GplResponse& base = FirstReplyWhere(
        replies, [](const GplResponse& reply) { return reply.Data->User && !reply.Data->User->Login.isEmpty(); },
        "data.user.login");
    // Shares the record held by the base reply rather than copying it, so the assignments below
    // change that record in place.
    std::shared_ptr<UserNode> user = base.Data->User;
    // A count of 0 is taken as "not given". With counts of 0 in the channel's reply and 5200 in
    // the information bar's, the second reply supplies the count; if none is above 0, the base
    // keeps its own count and team.
    if (const auto* counted = FirstWhere(replies, [](const Reply& data) {
            return data.User && data.User->ProfileViewCount > 0;
        })) {
        // Count and team are taken from the same reply, so the team is replaced even when that
        // reply has none.
        user->ProfileViewCount = counted->Data->User->ProfileViewCount;
        user->PrimaryTeam = counted->Data->User->PrimaryTeam;
    }
    // Searched separately from the count, since the image may come in a different reply.
    if (const auto* pictured = FirstWhere(replies, [](const Reply& data) {
            return data.User && !data.User->OfflineImageURL.isEmpty();
        }))
        user->OfflineImageURL = pictured->Data->User->OfflineImageURL;
    co_return user;
}

// Sends the first of GetChannelInfo's three queries on its own. Nothing is merged in, so the view
// count, team and offline image are just what that query returns.
QCoro::Task<std::shared_ptr<UserNode>> GetChannelInfoBar(QString loginName, QString clientId)
{
    const auto operation = ChannelRootQuery(loginName);
    const auto replies = co_await Batch(clientId, operation);
    co_return FirstReplyWith(replies, &Reply::User).Data->User;
}

QCoro::Task<std::shared_ptr<UserNode>> GetDropsSettings(QString channelLogin, QString clientID)
{
    const auto operation =
        PersistedQuery("Drops_ChannelDrops_User", "f309b1d517d288074d50d96512059857cc67d8905d1379e414d70f7b981f2618",
                       Object({{"isLoggedIn", napis::Authentications::IsAuthed()}, {"login", channelLogin}}));
    const auto replies = co_await Batch(clientID, operation);
    co_return FirstReplyWith(replies, &Reply::User).Data->User;
}

// Takes the client id first and the channel's user id second, while GetChannelInfo takes a login
// first and the client id last. All are QStrings, so the compiler does not notice a swap.
QCoro::Task<QList<Panel>> GetPanels(QString clientId, QString id)
{
    const auto operation =
        PersistedQuery("ChannelPanels", "236b0ec07489e5172ee1327d114172f27aceca206a1a8053106d60926a7f622e",
                       Object({{"id", id}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return FirstReplyWith(replies, &Reply::User).Data->User->Panels;
}

// ---- Channel points ----------------------------------------------------------------------------

QCoro::Task<std::shared_ptr<CommunityNode>> GetChannelPoints(QString loginName, QString clientId)
{
    const auto operation =
        PersistedQuery("ChannelPointsContext", "e59003b4069785ff723adc6c00c7080edbb373f575600ae43824dced3dfe0bda",
                       Object({{"channelLogin", loginName}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return FirstReplyWith(replies, &Reply::Commnunity).Data->Commnunity;
}

// Takes the channel's id, where GetChannelPoints takes its login; the two are not interchangeable.
QCoro::Task<> ClaimPts(QString channelId, QString claimId, QString clientId)
{
    auto operation =
        PersistedQuery("ClaimCommunityPoints", "46aaeebe02c99afdf4fc97c7c0cba964124bf6b0af229395f1f6d1feed05b3d0",
                       Object({{"input", Object({{"channelID", channelId}, {"claimID", claimId}})}}));
    // The name must be the field under which the service answers this change; with another name, a
    // claim that went through would be reported as failed.
    co_await Change(std::move(clientId), std::move(operation), "claimCommunityPoints");
}

// ---- Videos and clips --------------------------------------------------------------------------

QCoro::Task<std::shared_ptr<VideoNode>> GetVideo(QString videoId, QString clientId)
{
    // Goes first in the batch. When the seekbar reply has no storyboard either, both replies pass
    // the base test below, and the first one is to be the full video.
    auto video =
        PersistedQuery("ChannelRoot_Video", "164030b1c80ab876a77124c0565186be5d32d3518a082b7f1ae0021f666c8cb7",
                       Object({{"videoID", videoId}, {"includeCollection", false}, {"includeChanlets", false}}));
    auto seekbar = PersistedQuery("VideoPlayer_VODSeekbarPreviewVideo",
                                  "988844d55fb7369e30832ec236b7a7c96bb0d53617e2f55ebb1030008336120f",
                                  Object({{"videoID", videoId}}));
    const auto replies = co_await Batch(clientId, std::move(video), std::move(seekbar));

    // The base is the video without a storyboard; the storyboard comes from the other reply.
    const GplResponse& base = FirstReplyWhere(
        replies, [](const GplResponse& reply) { return reply.Data->Video && reply.Data->Video->SeekPreviewsURL.isEmpty(); },
        "data.video");
    std::shared_ptr<VideoNode> result = base.Data->Video;
    // Without a storyboard reply the address stays empty and the video is still returned, so
    // previews are optional while the video is not.
    if (const auto* storyboard = FirstWhere(replies, [](const Reply& data) {
            return data.Video && !data.Video->SeekPreviewsURL.isEmpty();
        }))
        result->SeekPreviewsURL = storyboard->Data->Video->SeekPreviewsURL;
    co_return result;
}

QCoro::Task<std::shared_ptr<ClipNode>> GetClip(QString slugId, QString clientId)
{
    // One stored query serves channel, video, collection and clip, each behind its own include
    // flag. Only the clip's flag is on, so the identifiers of the other parts are sent empty.
    const auto operation =
        PersistedQuery("ChannelRoot_Clip", "1d980c9f8f41f685c2ef6394a8a16e5bee9ae67f03ad0bd554cc71868c8d1161",
                       Object({{"currentChannelLogin", ""},
                               {"includeChannel", false},
                               {"videoID", ""},
                               {"includeVideo", false},
                               {"collectionID", ""},
                               {"includeCollection", false},
                               {"slugID", slugId},
                               {"includeClip", true},
                               {"includeChanlets", false}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return FirstReplyWith(replies, &Reply::Clip).Data->Clip;
}

QCoro::Task<PagedResponse<Data::Video>> GetVideos(QString clientId, QString channelLogin, VideoSort sort,
                                                  VideoTypes type, std::optional<QString> cursor)
{
    // Sort and type must stay the same from page to page, since a cursor marks a place in one
    // particular listing. VideoTypes::Highlights, for example, is sent as "HIGHLIGHT", and All as
    // null.
    const auto operation =
        PersistedQuery("FilterableVideoTower_Videos", "2023a089fca2860c46dcdeb37b2ab2b60899b52cca1bfa4e720b260216ec2dc6",
                       Object({{"channelOwnerLogin", channelLogin},
                               {"videoSort", Games::VideoSortWord(sort)},
                               {"limit", 30},
                               {"broadcastType", BroadcastTypeWord(type)},
                               {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return UserPage<Data::Video>(replies, &UserNode::Videos);
}

QCoro::Task<PagedResponse<Data::Clip>> GetClips(QString clientId, QString login, TimeRanges filter,
                                                std::optional<QString> cursor)
{
    // The period goes inside the nested "criteria" object, not beside the limit and cursor.
    const auto operation =
        PersistedQuery("ClipsCards__User", "1d7fff46b86c89226480be341b7d23c82934bf803cf054653256f539e9f9e90b",
                       Object({{"login", login},
                               {"limit", 20},
                               {"criteria", Object({{"filter", Games::TimeRangesWord(filter)}})},
                               {"cursor", cursor}}));
    const auto replies = co_await Batch(clientId, operation);
    co_return UserPage<Data::Clip>(replies, &UserNode::Clips);
}

// ---- Followers and follows ---------------------------------------------------------------------

QCoro::Task<PagedResponse<UserNode>> GetFollowers(QString clientId, QString login, std::optional<QString> cursor)
{
    auto operation =
        PersistedQuery("ChannelFollowers", "1f08e8a17394b5ac79a15721d7c3f4a1824805d554633207fc9a2924dc7f4e24",
                       FollowListVariables(login, cursor));
    // Not a coroutine itself: it hands back FollowList's task. The operation is moved into that
    // task, which therefore refers to nothing local to this function.
    return FollowList(std::move(clientId), std::move(operation), &UserNode::Followers);
}

QCoro::Task<PagedResponse<UserNode>> GetFollows(QString clientId, QString login, std::optional<QString> cursor)
{
    auto operation =
        PersistedQuery("ChannelFollows", "4820aebc27595788fa5706403e083c616a854eff33ec8e90b078eaf7f2682b49",
                       FollowListVariables(login, cursor));
    return FollowList(std::move(clientId), std::move(operation), &UserNode::Follows);
}

// ---- Following ---------------------------------------------------------------------------------

QCoro::Task<bool> CheckFollowed(QString clientId, QString channelLogin)
{
    // Sent as full text instead of a hash. The variable's name in the text has to match the
    // "channel" key given to InlineQuery.
    static const char* const query =
        "query followsAndSubscriptions($channel: String) {\n\tuser(login: $channel) {\n\t\tsubscriptionProducts "
        "{\n\t\t\tid\n\t\t}\n\t\tself {\n\t\t\tsubscriptionBenefit {\n\t\t\t\tid\n\t\t\t}\n\t\t\tfollower "
        "{\n\t\t\t\tfollowedAt,\n\t\t\t\tnotificationSettings {\n\t\t\t\t\tisEnabled\n\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}";
    const auto operation = InlineQuery(query, Object({{"channel", channelLogin}}));
    const GplResponse reply = co_await Single(clientId, operation);

    // A reference into `reply`, which stays alive as a local of the coroutine.
    const Json::Value& self = Require(reply, &Reply::User, &UserNode::Self);
    const auto follower = self.find("follower");
    // A missing member differs from a null one: null is the service's answer that the viewer does
    // not follow, while a missing member is no answer and fails.
    if (follower == self.end())
        detail::FailMissing(reply.Errors, "data.user.self.follower");
    // {"follower": {"followedAt": "..."}} gives true; {"follower": null} and {"follower": {}} give
    // false.
    co_return follower->is_object() && !follower->empty();
}

QCoro::Task<> Follow(QString channelId, QString clientId)
{
    // The flag is a negative one: false leaves notifications on. The target is the channel's id,
    // not the login that CheckFollowed takes.
    auto operation =
        PersistedQuery("FollowButton_FollowUser", "bdb6be4243470c4df84df3606eb9ce19c098743af01bbb158c6f01471209e32d",
                       Object({{"input", Object({{"targetID", channelId}, {"disableNotifications", false}})}}));
    co_await Change(std::move(clientId), std::move(operation), "followUser");
}

QCoro::Task<> Unfollow(QString channelId, QString clientId)
{
    auto operation =
        PersistedQuery("FollowButton_UnfollowUser", "d7fbdb4e9780dcdc0cc1618ec783309471cd05a59584fc3c56ea1c52bb632d41",
                       Object({{"input", Object({{"targetID", channelId}})}}));
    co_await Change(std::move(clientId), std::move(operation), "unfollowUser");
}

// ---- Viewed position ---------------------------------------------------------------------------

QCoro::Task<> UpdateUserViewedVideo(QString userId, qint64 position, QString videoId, QString videoType,
                                    QString clientId)
{
    // The position is sent as a JSON number of whole seconds, so 1 h 2 min 5 s is 3725.
    auto operation = PersistedQuery(
        "updateUserViewedVideo", "bb58b1bd08a4ca0c61f2b8d323381a5f4cd39d763da8698f680ef1dfaea89ca1",
        Object({{"input", Object({{"userID", userId}, {"position", position}, {"videoID", videoId}, {"videoType", videoType}})}}));
    co_await Change(std::move(clientId), std::move(operation), "updateUserViewedVideo");
}

// ---- Analytics ---------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> GetSpadeUrl()
{
    // The path begins with a slash, so the configured root is expected to end without one.
    const QString url =
        Corvane::Shared::AppConfig::Text("service.staticRoot") + QStringLiteral("/config/settings.mobile.ios.json");
    // There is no catch here, so an exception from the request reaches the caller; the empty
    // result speaks only of the document's content.
    const QString document = co_await HttpHelper::GetStringAsync(url);
    co_return CollectorIn(document);
}

QCoro::Task<> LogMinuteWatch(QString spadeUrl, Json::Value data)
{
    // Tested again because the address is the caller's argument and need not come from
    // GetSpadeUrl. The task ends normally, so the caller cannot tell a dropped event from a posted
    // one.
    if (!IsCollectorAddress(spadeUrl))
        co_return;
    const QByteArray text = QByteArray::fromStdString(Json::Dump(data));
    // Base64 is plain ASCII, so reading it as Latin-1 loses nothing. The JSON text {"a":1} becomes
    // eyJhIjoxfQ==.
    const HttpContent form = HttpContent::Form({{QStringLiteral("data"), QString::fromLatin1(text.toBase64())}});
    co_await HttpHelper::PostAsync(spadeUrl, form);
}

QCoro::Task<> LogMinuteWatch(QString spadeUrl, GplData::Models::TwitchLogEvent data)
{
    // The converted event is a Json::Value, which selects the other overload, where the address is
    // tested.
    co_await LogMinuteWatch(std::move(spadeUrl), Json::ToJson(data));
}

QCoro::Task<> InitTwitchSettings(QString url)
{
    // An address that cannot be used throws here, unlike in LogMinuteWatch, which drops its event
    // quietly.
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        throw std::invalid_argument("Not an http or https address: " + url.toStdString());

    QNetworkAccessManager manager;
    manager.setTransferTimeout(TransferTimeoutMs);
    // Declared after the manager, so it is destroyed before it. The manager is the reply's parent
    // and would otherwise delete it first, leaving this pointer to delete it again.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(address)));
    co_await reply.get();
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        throw NetworkError(reply->error(), "No reply from " + address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                                                            QUrl::RemoveFragment)
                                                                  .toString()
                                                                  .toStdString());
    if (!reply->hasRawHeader("Set-Cookie"))
        throw std::runtime_error("The reply has no Set-Cookie header");

    // Several Set-Cookie headers come joined by line feeds; a later one overwrites an earlier one.
    static const QRegularExpression sessionCookie(QStringLiteral("server_session_id=(.*?)[;\\s]?$"));
    for (const QByteArray& cookie : reply->rawHeader("Set-Cookie").split('\n')) {
        const QString value = QString::fromUtf8(cookie);
        if (!value.contains(QLatin1String("server_session_id")))
            continue;
        if (const auto match = sessionCookie.match(value); match.hasMatch())
            ServerSessionId = match.captured(1);
    }
    // The request has finished by now, so this does not wait; the body is dropped.
    reply->readAll();
}

} // namespace CorvaneApi::Gql::Channels
