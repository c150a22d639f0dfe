#include "GqlChats.h"

#include "Config/AppConfig.h"
#include "Gql.h"
#include "HttpHelper.h"
#include "napis/Authentications.h"

#include <QUrl>

#include <stdexcept>

namespace CorvaneApi::Gql::Chats {

using Reply = GplData::Data;

namespace {

// The login as one path segment: every character but letters, digits and "-", "_", ".", "~" is
// percent-encoded, so that no login can add to the path or its query. A login of dots alone would
// still be read as a step up the path (the URL parser decodes an encoded dot), so it is refused.
QString PathSegment(const QString& text)
{
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        throw std::invalid_argument("the channel login is not a valid path segment");
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QCoro::Task<GplData::ChattersResponse> GetUsersInChat(QString userLogin, QString clientId)
{
    const QString url = Corvane::Shared::AppConfig::Text("service.chattersRoot") + QStringLiteral("/group/user/") +
                        PathSegment(userLogin) + QStringLiteral("/chatters");
    const QString token = napis::Authentications::GetAccessToken().value_or(QString());
    const QString reply = co_await HttpHelper::GetStringAsync(url, token, std::move(clientId));
    const QByteArray utf8 = reply.toUtf8();
    co_return Json::Parse<GplData::ChattersResponse>(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QCoro::Task<std::shared_ptr<Reply>> GetChannelLeaderboard(QString channelId, QString clientId)
{
    const auto operation =
        PersistedQuery("ChannelLeaderboards", "cf23b84c83b4d04529d56f1e4bc891411047ed5982e19bc4853632f22618df82",
                       Object({{"channelID", channelId}}));
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    Require(reply);
    co_return reply.Data;
}

QCoro::Task<QList<std::shared_ptr<GplData::Models::UserNode>>> GetLeaderboardEntries(QStringList userIds,
                                                                                    QString clientId)
{
    QList<Json::Value> operations;
    operations.reserve(userIds.size());
    for (const QString& userId : userIds) {
        operations.push_back(PersistedQuery("ChannelLeaderboards_LeaderboardEntry",
                                            "6583fe25aede702c6798ab60bb8cc2fbdc7f23df9f36e8e8554db186c094e4e2",
                                            Object({{"userID", userId}})));
    }
    const auto replies = co_await Batch(std::move(clientId), std::move(operations));
    // The entries are matched to the ids by position, so a null user keeps its place.
    QList<std::shared_ptr<GplData::Models::UserNode>> users;
    users.reserve(replies.size());
    for (const GplData::GplResponse& reply : replies)
        users.push_back(Lookup(reply, &Reply::User));
    co_return users;
}

} // namespace CorvaneApi::Gql::Chats
