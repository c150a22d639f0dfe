#include "DemoServices.h"

#include "DonationRoutes.h"
#include "GqlRoutes.h"
#include "RestRoutes.h"

#include <algorithm>

namespace CorvaneFakeService {

namespace {

// Together with the cap below, this covers at most the first 1000 seconds of a video.
constexpr double commentEverySeconds = 2.5;
constexpr int mostComments = 400;
constexpr int forgetEveryMs = 60000;

std::string Address(const CorvaneFakes::FakeHttpServer& server)
{
    return server.BaseUrl().toString().toStdString();
}

} // namespace

const QString& DemoServices::DemoLogin()
{
    return CorvaneFakes::FakeLoginService::Login;
}

const QString& DemoServices::DemoPassword()
{
    return CorvaneFakes::FakeLoginService::Password;
}

DemoServices::DemoServices(SampleData& data) : data_(data), gql_(QStringLiteral(":/data/gql"))
{
    // The system picks the ports, so these addresses are known only now that the servers exist.
    data_.SetUrls({{"web", Address(web_)}, {"media", Address(hls_.Media())}});
    identityService_.AddValidToken(CorvaneFakes::FakeLoginService::IssuedToken);
    // The demo account's chat lines show to the others with its name and colour.
    if (const Json* viewer = data_.Find("channels", "login", DemoLogin().toStdString())) {
        chat_.SetChatUser(DemoLogin(), {QString::fromStdString(viewer->value("displayName", std::string())),
                                        QString::fromStdString(viewer->value("id", std::string())),
                                        QString::fromStdString(viewer->value("color", std::string()))});
    }
    // GqlRoutes calls this after the change and before it builds the reply, so an exception thrown
    // in here turns the reply into an error.
    GqlRoutes::Route(gql_, data_, [this](const QString& operation, const Json& variables, const Json& result) {
        notifications_.Changed(operation, result);
        if (operation != QLatin1String("SendWhisper") || !result.is_object())
            return;
        const Json input = variables.value("input", Json::object());
        const Json to = input.is_object() ? input.value("recipientUserID", Json()) : Json();
        // A text id is taken as it is, because dump would put quotes around it. A numeric 42 is
        // dumped as "42", and a missing id as "null".
        whispers_.Sent(result, to.is_string() ? to.get<std::string>() : to.dump());
    });
    RestRoutes::RouteUsers(hls_.Api(), data_);
    RestRoutes::RouteBits(hls_.Api(), data_);
    RestRoutes::RouteWeb(web_, data_);
    DonationRoutes::Route(web_, data_);
    RestRoutes::RouteEmotes(emotes_, badges_, data_);
    LoadComments();
    // The servers keep every request for the tests; a demo that runs for hours needs none.
    QObject::connect(&forget_, &QTimer::timeout, [this] { ForgetRecords(); });
    forget_.start(forgetEveryMs);
}

QString DemoServices::PrepareMedia()
{
    return hls_.PrepareMedia();
}

Json DemoServices::Config()
{
    const std::string web = Address(web_);
    const std::string login = Address(login_);
    // Several roots share one server: both emote services answer from the same host, and the
    // search index sits on the GraphQL server, without the "/gql" path.
    return {
        {"service",
         {{"restRoot", Address(hls_.Api())},
          {"usherRoot", Address(hls_.Usher())},
          {"identityRoot", Address(identity_)},
          {"webRoot", web},
          {"loginRoot", login},
          {"captchaScript", login + "/captcha/api.js"},
          {"badgesRoot", Address(badges_)},
          {"gql", Address(gql_.Server()) + "/gql"},
          {"staticRoot", web},
          {"chattersRoot", web}}},
        {"emotes",
         {{"bttvRoot", Address(emotes_)}, {"ffzRoot", Address(emotes_)}, {"twitchImageRoot", web}, {"bttvImageRoot", web}}},
        {"chat", {{"ircUrl", chat_.Url().toString().toStdString()}}},
        {"search", {{"host", Address(gql_.Server())}}},
        {"pubsub", {{"root", pubsub_.Socket.Url().toString().toStdString()}}},
        {"features", {{"documentUrl", web + "/corvane/settings.json"}}},
        {"about",
         {{"feedbackEmail", "feedback@corvane-demo.invalid"},
          {"reviewPage", web + "/corvane/review"},
          {"feedbackPage", web + "/corvane/feedback"},
          {"moreAppsPage", web + "/corvane/apps"},
          {"socialPage", web + "/corvane/social"}}},
        {"donations", {{"documentsRoot", web + "/corvane/donations/"}, {"page", web + "/corvane/donate"}}},
    };
}

QString DemoServices::Summary()
{
    return QStringLiteral("corvane-fake-service: stand-in services on 127.0.0.1: GraphQL %1/gql, REST %2, "
                          "playlists %3, web %4, chat %5, publish-subscribe %6")
        .arg(gql_.Server().BaseUrl().toString(), hls_.Api().BaseUrl().toString(), hls_.Usher().BaseUrl().toString(),
             web_.BaseUrl().toString(), chat_.Url().toString(), pubsub_.Socket.Url().toString());
}

void DemoServices::LoadComments()
{
    comments_.PageSize = 30;
    // Runs on across the videos, so each one continues the sample chat where the one before it
    // stopped.
    qint64 line = 0;
    for (const Json& video : data_.World()["videos"]) {
        const Json* channel = data_.Find("channels", "login", video.value("owner", ""));
        // A comment carries its channel's id, so a video whose owner is not a sample channel gets
        // none.
        if (!channel)
            continue;
        Json comments = Json::array();
        const double length = video.value("lengthSeconds", 0.0);
        // Comments sit in the middle of their 2.5 second slots, the first at 1.25. A video of 60
        // seconds gets 24, the last at 58.75, and one without a length gets none.
        for (int i = 0; i < mostComments && (i + 0.5) * commentEverySeconds < length; ++i)
            comments.push_back(chatLines_.Comment(line++, video, *channel, (i + 0.5) * commentEverySeconds));
        comments_.SetComments(QString::fromStdString(video.value("id", "")), comments);
    }
}

void DemoServices::ForgetRecords()
{
    // A server added to the class has to be listed here too, or its records grow for as long as
    // the demo runs.
    for (CorvaneFakes::FakeHttpServer* server : {&gql_.Server(), &hls_.Api(), &hls_.Usher(), &hls_.Media(), &identity_,
                                                 &login_, &web_, &emotes_, &badges_})
        server->ClearRequests();
    chat_.Server().ClearFrames();
    pubsub_.Socket.ClearFrames();
}

} // namespace CorvaneFakeService
