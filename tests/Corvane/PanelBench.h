#pragma once

#include "ApplicationData.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeGqlService.h"
#include "FakeHttpServer.h"
#include "FakeIdentityService.h"
#include "FakeLoginService.h"
#include "FakeRestService.h"
#include "PngImages.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "napis/Authentications.h"


#include <nlohmann/json.hpp>

// The stand-in services the panels talk to: GraphQL on one local server; sign-in, the user
// lookup and pictures on another. Every address of the configuration points at them, and
// nobody is signed in at the start.
class PanelBench {
public:
    PanelBench()
        : identity(server), login(server), rest(server)
    {
        const std::string base = server.BaseUrl().toString().toStdString();
        nlohmann::ordered_json patch = gql.ConfigPatch();
        patch.merge_patch({{"service",
                            {{"identityRoot", base},
                             {"webRoot", base},
                             {"loginRoot", base},
                             {"restRoot", base},
                             {"captchaScript", base + "/captcha/api.js"}}}});
        Corvane::Shared::AppConfig::Override(patch);
        SignOutLocally();
        server.Route("GET", "/pictures/viewer.png", [](const auto&) {
            return CorvaneFakes::FakeResponse::Text(Picture(), 200, "image/png");
        });
        AnswerUser(QStringLiteral("12345"), QStringLiteral("viewer"), QStringLiteral("Viewer"));
    }

    ~PanelBench()
    {
        SignOutLocally();
        Corvane::Shared::AppConfig::ClearOverride();
    }

    // The user lookup answers this user, whose picture is on the local server.
    void AnswerUser(const QString& id, const QString& loginName, const QString& displayName)
    {
        const std::string picture = server.BaseUrl().toString().toStdString() + "/pictures/viewer.png";
        const QByteArray body = QByteArray::fromStdString(
            nlohmann::ordered_json{{"data",
                                    {{{"id", id.toStdString()},
                                      {"login", loginName.toStdString()},
                                      {"display_name", displayName.toStdString()},
                                      {"profile_image_url", picture}}}}}
                .dump());
        server.Route("GET", "/helix/users", [body](const auto&) { return CorvaneFakes::FakeResponse::Json(body); });
    }

    // Stores `token` as the signed-in account's, as a sign-in does, without announcing it.
    void StoreToken(const QString& token)
    {
        identity.AddValidToken(token);
        const auto enciphered =
            Quillet::Encryptions::EncrytionsWithKey::Encrypt(token, Corvane::Shared::TokenKey::Get(), true);
        Platform::ApplicationData::LocalSettings().Insert(CorvaneApi::napis::Authentications::auth_key,
                                                          *enciphered);
    }

    static void SignOutLocally()
    {
        Platform::ApplicationData::LocalSettings().Remove(CorvaneApi::napis::Authentications::auth_key);
    }

    // The operations of that name the GraphQL stand-in received, in order.
    QList<nlohmann::ordered_json> Operations(const QString& name)
    {
        QList<nlohmann::ordered_json> found;
        for (const auto& operation : gql.Router().Operations()) {
            if (CorvaneFakes::GraphQlRouter::OperationNameOf(operation) == name)
                found.append(operation);
        }
        return found;
    }

    // Answers the operation with a refusal.
    void Refuse(const QString& name)
    {
        gql.AnswerJson(name, {{"errors", {{{"message", "service error"}}}}});
    }

    static QByteArray Picture() { return CorvaneFakes::SolidPng(8, 8, Qt::blue); }

    CorvaneFakes::FakeGqlService gql{CorvaneTest::FixturesDir("gql")};
    CorvaneFakes::FakeHttpServer server;
    CorvaneFakes::FakeIdentityService identity;
    CorvaneFakes::FakeLoginService login;
    CorvaneFakes::FakeRestService rest;
};
