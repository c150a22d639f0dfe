#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace CorvaneFakes {

// The service's OAuth endpoints on a FakeHttpServer:
// - GET /oauth2/authorize redirects (302) to its redirect_uri with the issued token, the scope
//   and the request's state in the fragment, as the implicit grant does. SetAuthorizePage makes
//   it answer with a page instead (a sign-in that waits for the viewer).
// - GET /oauth2/validate answers 200 with the token's details for "Authorization: OAuth <t>"
//   when t is a valid token, 401 otherwise; SetValidateAnswer replaces that answer.
// - POST /oauth2/revoke answers 200 and makes the revoked token invalid.
class FakeIdentityService {
public:
    explicit FakeIdentityService(FakeHttpServer& server);

    // The token the authorize redirect carries; it is valid from the start.
    QString IssuedToken() const;
    void SetIssuedToken(const QString& token);
    void AddValidToken(const QString& token);

    // The authorize answer's redirect goes to this address instead, with this state (nullopt:
    // the request's own state).
    void SetAuthorizeRedirect(const QString& address, std::optional<QString> state);
    void SetAuthorizePage(const QByteArray& html);

    void SetValidateAnswer(std::optional<FakeResponse> answer);

private:
    struct State {
        QString issuedToken = QStringLiteral("fake-oauth-token-0001");
        QSet<QString> validTokens;
        std::optional<QString> redirectAddress;
        std::optional<QString> redirectState;
        std::optional<QByteArray> page;
        std::optional<FakeResponse> validateAnswer;
    };

    static FakeResponse Authorize(State& state, const RecordedRequest& request);
    static FakeResponse Validate(State& state, const RecordedRequest& request);
    static FakeResponse Revoke(State& state, const RecordedRequest& request);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace CorvaneFakes
