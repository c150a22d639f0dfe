#include "napis/Comments.h"

#include "HttpHelper.h"
#include "PathSegment.h"
#include "napis/APIHelpers.h"
#include "napis/Authentications.h"
#include "napis/RestPath.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace CorvaneApi::napis::Comments {

namespace {

void RequireFinite(double seconds)
{
    if (!std::isfinite(seconds))
        throw std::invalid_argument("the comment offset is not a finite number");
}

QString Token()
{
    return Authentications::GetAccessToken().value_or(QString());
}

} // namespace

const QString video_cmts_ep = QStringLiteral("/videos/{0}/comments");

bool IsVideoId(const QString& video_id)
{
    static const QRegularExpression videoId(QStringLiteral("\\Av?[0-9]+\\z"));
    return videoId.match(video_id).hasMatch();
}

QString CommentsUrl(const QString& video_id)
{
    if (!IsVideoId(video_id))
        throw std::invalid_argument("the video id is not a video id of the service");
    QString path = video_cmts_ep;
    return APIHelpers::base_url() + path.replace(QStringLiteral("{0}"), PathSegment(video_id));
}

QString OffsetText(double seconds)
{
    RequireFinite(seconds);
    // QString::number always writes the C locale's digits; 'f' keeps exponents out.
    return QString::number(seconds, 'f', QLocale::FloatingPointShortest);
}

QCoro::Task<Models::VideoReCommentsResponses> GetCommentsFromVideo(QString video_id, QString client_id,
                                                                   double offet_second,
                                                                   std::optional<QString> cursor)
{
    QString url = CommentsUrl(video_id);
    if (cursor)
        url += QStringLiteral("?cursor=") + RestPath::Encoded(*cursor);
    else
        url += QStringLiteral("?content_offset_seconds=") + OffsetText(offet_second);
    const QString reply = co_await HttpHelper::GetStringAsync(url, Token(), client_id);
    co_return Json::Parse<Models::VideoReCommentsResponses>(reply.toStdString());
}

QCoro::Task<Models::Comment> CommentToVideo(QString text, QString video_id, QString client_id, double offet_second)
{
    const QString url = CommentsUrl(video_id);
    RequireFinite(offet_second);
    Json::Value body = Json::Value::object();
    body["content_id"] = video_id.toStdString();
    body["content_offset_seconds"] = offet_second;
    body["content_type"] = "video";
    body["message"] = text.toStdString();
    const QString reply = co_await HttpHelper::PostAsync(url, Token(), client_id,
                                                         HttpContent::Text(QString::fromStdString(Json::Dump(body))));
    co_return Json::Parse<Models::Comment>(reply.toStdString());
}

} // namespace CorvaneApi::napis::Comments
