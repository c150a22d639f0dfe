/*
 * Plays the OAuth side of a sign-in through three routes whose handlers share one State with the
 * setters. A setter called between two requests therefore changes the next answer. A token enters
 * the valid set through the constructor or a setter, travels to the client in the authorize
 * redirect, is looked up by validate and leaves the set on revoke.
 */
#include "FakeIdentityService.h"

#include "MultipartBody.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace CorvaneFakes {

FakeIdentityService::FakeIdentityService(FakeHttpServer& server)
{
    // The default token has to be added by hand, since State's initializer fills only issuedToken;
    // without this, validate would answer 401 to the token of the first redirect.
    state_->validTokens.insert(state_->issuedToken);
    // Each handler holds its own copy of the shared_ptr instead of `this`, so the routes still
    // work if this object is destroyed before the server.
    server.Route("GET", "/oauth2/authorize", [state = state_](const RecordedRequest& r) { return Authorize(*state, r); });
    server.Route("GET", "/oauth2/validate", [state = state_](const RecordedRequest& r) { return Validate(*state, r); });
    server.Route("POST", "/oauth2/revoke", [state = state_](const RecordedRequest& r) { return Revoke(*state, r); });
}

QString FakeIdentityService::IssuedToken() const
{
    return state_->issuedToken;
}

void FakeIdentityService::SetIssuedToken(const QString& token)
{
    // Earlier tokens stay in the valid set, so a client that kept one still validates until it
    // revokes it.
    state_->issuedToken = token;
    state_->validTokens.insert(token);
}

void FakeIdentityService::AddValidToken(const QString& token)
{
    state_->validTokens.insert(token);
}

void FakeIdentityService::SetAuthorizeRedirect(const QString& address, std::optional<QString> state)
{
    state_->redirectAddress = address;
    state_->redirectState = std::move(state);
}

void FakeIdentityService::SetAuthorizePage(const QByteArray& html)
{
    state_->page = html;
}

void FakeIdentityService::SetValidateAnswer(std::optional<FakeResponse> answer)
{
    state_->validateAnswer = std::move(answer);
}

FakeResponse FakeIdentityService::Authorize(State& state, const RecordedRequest& request)
{
    if (state.page)
        return FakeResponse::Text(*state.page, 200, "text/html; charset=utf-8");
    // Values are decoded here and encoded again below, so a state sent as "a%26b" is read as "a&b"
    // and leaves as "a%26b", one field and not two.
    const QString redirect = state.redirectAddress.value_or(request.query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const QString given = state.redirectState.value_or(request.query.queryItemValue("state", QUrl::FullyDecoded));
    const QString scope = request.query.queryItemValue("scope", QUrl::FullyDecoded);
    const QString fragment = "access_token=" + QUrl::toPercentEncoding(state.issuedToken) + "&scope="
                             + QUrl::toPercentEncoding(scope) + "&state=" + QUrl::toPercentEncoding(given)
                             + "&token_type=bearer";
    return FakeResponse::Redirect((redirect + "#" + fragment).toUtf8());
}

FakeResponse FakeIdentityService::Validate(State& state, const RecordedRequest& request)
{
    if (state.validateAnswer)
        return *state.validateAnswer;
    const QByteArray authorization = request.Header("Authorization");
    // "OAuth abc" gives "abc"; another scheme, or "oauth" in lower case, gives an empty token.
    const QString token = authorization.startsWith("OAuth ") ? QString::fromUtf8(authorization.mid(6)) : QString();
    if (!state.validTokens.contains(token))
        return FakeResponse::Json(R"({"status":401,"message":"invalid access token"})", 401);
    const nlohmann::ordered_json details = {{"client_id", request.Header("Client-ID").toStdString()},
                                            {"login", "viewer"},
                                            {"scopes", {"user_read", "chat_login"}},
                                            {"user_id", "12345"},
                                            {"expires_in", 5000000}};
    return FakeResponse::Json(QByteArray::fromStdString(details.dump()));
}

FakeResponse FakeIdentityService::Revoke(State& state, const RecordedRequest& request)
{
    const auto parts = MultipartBody::Parse(request);
    if (!parts.contains("client_id") || !parts.contains("token"))
        return FakeResponse::Json(R"({"status":400,"message":"missing client id or token"})", 400);
    // Removing an unknown token does nothing, so revoking twice answers 200 both times.
    state.validTokens.remove(QString::fromUtf8(parts.value("token")));
    return FakeResponse::Text("", 200);
}

} // namespace CorvaneFakes
