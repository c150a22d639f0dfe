/*
 * Registers four GET routes that check the authorization scheme and then answer with fixed JSON.
 * The user lookup wants a Bearer token, the other three an OAuth one; only the scheme is compared,
 * so the token itself may be anything. The handlers keep nothing of the FakeRestService object,
 * which may go once its constructor has run.
 */
#include "FakeRestService.h"

#include <QUrl>

namespace CorvaneFakes {

namespace {

FakeResponse unauthorized()
{
    return FakeResponse::Json(R"({"error":"Unauthorized","status":401,"message":"OAuth token is missing"})", 401);
}

FakeResponse users(const RecordedRequest& request)
{
    if (!request.Header("Authorization").startsWith("Bearer "))
        return unauthorized();
    const QString id = request.query.queryItemValue("id", QUrl::FullyDecoded);
    const QString login = request.query.queryItemValue("login", QUrl::FullyDecoded);
    // An id, when present, decides alone: ?id=99&login=viewer finds nobody, while ?login=viewer
    // finds the user. A miss is a 200 with an empty list, not a 404.
    const bool known = (request.query.hasQueryItem("id") && id == FakeRestService::UserId)
                       || (!request.query.hasQueryItem("id") && login == FakeRestService::UserLogin);
    return FakeResponse::Json(known ? "{\"data\":[" + FakeRestService::UserBody + "]}" : QByteArray(R"({"data":[]})"));
}

FakeHttpServer::Handler withOAuth(const QByteArray& body)
{
    // The body is captured by value because the handler is called long after withOAuth has
    // returned.
    return [body](const RecordedRequest& request) {
        // The comparison is case-sensitive and includes the space, so "oauth abc" gets the 401.
        if (!request.Header("Authorization").startsWith("OAuth "))
            return unauthorized();
        return FakeResponse::Json(body);
    };
}

} // namespace

// The id and login in this text have to agree with UserId and UserLogin, which the lookup compares
// against; nothing ties them together.
const QByteArray FakeRestService::UserBody =
    R"({"id":"12345","login":"viewer","display_name":"Viewer","type":"","broadcaster_type":"affiliate",)"
    R"("description":"Just watching.","profile_image_url":"https://cdn.example.test/viewer-300x300.png",)"
    R"("offline_image_url":"","view_count":42,"email":"viewer@example.test"})";

const QByteArray FakeRestService::BalanceBody =
    R"({"balance":250,"bundles":{"B019BAHJ9Q":true},"channel_total":40,"inventory_limit":250000,)"
    R"("highest_entitled_badge":1000,"most_recent_purchase_web_platform":"amazon"})";

const QByteArray FakeRestService::ActionsBody =
    R"({"actions":[{"prefix":"Cheer","scales":["1","2"],"tiers":[{"min_bits":1,"id":"1","color":"#979797"}],)"
    R"("backgrounds":["light","dark"],"states":["static","animated"],"type":"global_first_party","priority":1}]})";

const QByteArray FakeRestService::ChatPropertiesBody =
    R"({"_id":12826,"hide_chat_links":false,"chat_delay_duration":1.5,"chat_rules":["Be kind.","No spoilers."],)"
    R"("require_verified_account":true,"subs_only":true,)"
    R"("automod_properties":{"aggressive_channel_level":2,"identity_channel_level":3}})";

FakeRestService::FakeRestService(FakeHttpServer& server)
{
    server.Route("GET", "/helix/users", users);
    // The handler does not look at what follows the prefix, so any id gets the same body. The
    // bodies are copied here, so this constructor must not run before the constants above are
    // initialized, as it could from a static object in another source file.
    server.RoutePrefix("GET", "/v5/users/", withOAuth(BalanceBody));
    server.Route("GET", "/v5/bits/actions", withOAuth(ActionsBody));
    server.RoutePrefix("GET", "/v5/chat/", withOAuth(ChatPropertiesBody));
}

} // namespace CorvaneFakes
