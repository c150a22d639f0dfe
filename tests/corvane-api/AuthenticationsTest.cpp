/*
 * Tests the sign-in calls of Authentications without any window: reading the stored token,
 * validating and revoking it, logging in with credentials, and building the addresses. Each test
 * that needs the services creates a SignInBench, which supplies the fake server, the token store
 * helpers and a list of announced sign-in changes. CorvaneTest::Run drives a coroutine to its end,
 * after which the tests compare the result, the stored value, the events and the recorded
 * requests. Request bodies are often compared as raw text, because member order and explicit nulls
 * are part of what is checked.
 */
#include "napis/Authentications.h"

#include "Encryptions/EncrytionsWithKey.h"
#include "Exceptions/TwitchAPIException.h"
#include "MultipartBody.h"
#include "QtPrinters.h"
#include "SignInBench.h"
#include "TestEnvironment.h"
#include "TokenKey.h"
#include "WaitUntil.h"
#include "napis/Exceptions/TwitchException.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeLoginService;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
namespace Cipher = Quillet::Encryptions::EncrytionsWithKey;

// The fake service accepts this token when it is validated.
const QString Token = QStringLiteral("fake-oauth-token-0001");

// Picks the wanted headers out of a request, in the order and spelling in which they were sent.
// Names are matched without regard to case but returned as received, so a change of order or of
// capitals shows up in a comparison. A header sent twice is listed twice.
QList<QByteArray> headerNames(const RecordedRequest& request, std::initializer_list<const char*> ours)
{
    QList<QByteArray> names;
    for (const QByteArray& name : request.HeaderNames()) {
        for (const char* wanted : ours) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                names.append(name);
        }
    }
    return names;
}

// ---- The stored token ------------------------------------------------------------------------

TEST(AuthenticationsTokenTest, StoredTokenIsDecipheredUnderTheTokenKey)
{
    SignInBench bench;
    EXPECT_EQ(Authentications::GetAccessToken(), std::nullopt);
    EXPECT_FALSE(Authentications::IsAuthed());

    // StoreToken enciphers the text before storing it, whereas StoreRaw below writes the value as
    // it is.
    SignInBench::StoreToken("abc123token");
    EXPECT_EQ(Authentications::GetAccessToken(), "abc123token");
    EXPECT_TRUE(Authentications::IsAuthed());

    // Enciphered under another phrase, or not a cipher text at all: reads as no token, and the
    // value stays where it is.
    SignInBench::StoreRaw(*Cipher::Encrypt(QString("abc123token"), QString("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), true));
    EXPECT_EQ(Authentications::GetAccessToken(), std::nullopt);
    SignInBench::StoreRaw("plain text");
    EXPECT_EQ(Authentications::GetAccessToken(), std::nullopt);
    EXPECT_FALSE(Authentications::IsAuthed());
    // GetAccessToken answers nullopt both for an empty store and for a value it cannot decipher;
    // GetValue tells the two apart.
    EXPECT_TRUE(Authentications::GetValue(Authentications::auth_key).has_value());
}

TEST(AuthenticationsTokenTest, EventRaisedOnAnotherThreadReachesSubscribersOnTheMainThread)
{
    SignInBench bench;
    // Nobody is signed in, so the sign-out sends nothing and only announces.
    QThread* worker = QThread::create([] { QCoro::waitFor(Authentications::SignOut(SignInBench::ClientId)); });
    worker->start();
    // Needs both conditions, since the event is delivered through the main thread's loop and may
    // arrive after the worker has finished. Blocking in wait() first would keep that loop from
    // running.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return worker->isFinished() && !bench.events.isEmpty(); }, 10000));
    // A QThread must not be destroyed while it is still running, so the join comes before the
    // delete.
    worker->wait();
    delete worker;
    EXPECT_EQ(bench.events, QList<bool>{false});
    EXPECT_TRUE(bench.eventsOnMainThread);
}

// ---- Validation, one fixture file per case ---------------------------------------------------

QStringList validationCases()
{
    // Sorted by name, which keeps the order of the generated tests stable.
    return QDir(CorvaneTest::FixturesDir("auth/validate")).entryList({"*.json"}, QDir::Files, QDir::Name);
}

class ValidateTokenTest : public ::testing::TestWithParam<QString> {};

// A fixture names what is stored beforehand, how the service answers, and what is expected: the
// result, whether a value stays stored, the events and, if given, the number of requests.
TEST_P(ValidateTokenTest, MatchesFixture)
{
    QFile file(QDir(CorvaneTest::FixturesDir("auth/validate")).filePath(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto fixture = nlohmann::json::parse(file.readAll().toStdString());
    SignInBench bench;

    // A value other than these two leaves the store empty.
    const std::string stored = fixture.at("stored");
    if (stored == "token")
        SignInBench::StoreToken(Token);
    else if (stored == "undecipherable")
        SignInBench::StoreRaw("not a cipher text");

    // `answer` is either a word for a failed connection or an object with a status. If it is
    // absent or its status is 200, the fake service's normal answer stays in place.
    const auto answer = fixture.value("answer", nlohmann::json());
    if (answer == "connection-refused")
        bench.PointServicesAt(SignInBench::ClosedPortAddress());
    else if (answer == "connection-dropped")
        bench.identity.SetValidateAnswer(FakeResponse::Disconnect());
    else if (answer.is_object() && answer.at("status") != 200)
        bench.identity.SetValidateAnswer(FakeResponse::Json(R"({"status":0,"message":"refused"})", answer.at("status")));

    const std::optional<bool> result = CorvaneTest::Run(Authentications::ValidateToken(SignInBench::ClientId));

    const auto& expect = fixture.at("expect");
    // A null in the fixture stands for nullopt, the third result beside true and false.
    if (expect.at("result").is_null()) {
        EXPECT_EQ(result, std::nullopt);
    } else {
        EXPECT_EQ(result, std::optional<bool>(expect.at("result").get<bool>()));
    }
    EXPECT_EQ(SignInBench::HasStoredValue(), expect.at("stored").get<bool>());
    // A stored value that was undecipherable from the start can stay without being readable, so
    // the token is read back only where a good one was stored.
    if (stored == "token" && expect.at("stored").get<bool>()) {
        EXPECT_EQ(Authentications::GetAccessToken(), Token);
    }
    CorvaneFakes::WaitUntil([] { return false; }, 20); // a queued event would arrive now
    QList<bool> events;
    for (const auto& event : expect.at("events"))
        events.append(event.get<bool>());
    // The whole list is compared, so a repeated announcement fails just as a missing one does.
    EXPECT_EQ(bench.events, events);
    if (expect.contains("requests")) {
        EXPECT_EQ(bench.server.Requests().size(), expect.at("requests").get<int>());
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ValidateTokenTest, ::testing::ValuesIn(validationCases()), [](const auto& info) {
    // Test names may hold letters, digits and underscores. The five characters of ".json" are cut
    // off and dashes replaced, so "no-token.json" would become "no_token".
    return info.param.chopped(5).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
});

TEST(ValidateTokenFixtures, ArePresent)
{
    // With a missing or misplaced fixture directory the parameterized suite would have no cases
    // and fail nothing; this makes it fail.
    EXPECT_GE(validationCases().size(), 8);
}

TEST(ValidateTokenTest, SendsTheTokenAndClientIdWithoutADeviceId)
{
    SignInBench bench;
    SignInBench::StoreToken(Token);
    ASSERT_EQ(CorvaneTest::Run(Authentications::ValidateToken(SignInBench::ClientId)), true);

    const RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/oauth2/validate");
    // X-Device-Id is asked for but not expected, so the comparison also proves that it was not
    // sent.
    EXPECT_EQ(headerNames(request, {"user-agent", "Authorization", "Client-ID", "X-Device-Id"}),
              (QList<QByteArray>{"user-agent", "Authorization", "Client-ID"}));
    EXPECT_EQ(request.Header("Authorization"), "OAuth " + Token.toUtf8());
    EXPECT_EQ(request.Header("Client-ID"), SignInBench::ClientId.toUtf8());
    EXPECT_TRUE(request.Header("user-agent").startsWith("Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
}

// ---- Sign-out --------------------------------------------------------------------------------

TEST(SignOutTest, RevokesTheTokenForgetsItAndAnnouncesOnce)
{
    // A sign-out first validates the stored token, then revokes it, and forgets it in the end. The
    // order of the two requests is checked below.
    SignInBench bench;
    SignInBench::StoreToken(Token);
    EXPECT_EQ(CorvaneTest::Run(Authentications::SignOut(SignInBench::ClientId)), true);

    const auto requests = bench.server.Requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].target, "/oauth2/validate");
    const RecordedRequest& revoke = requests[1];
    EXPECT_EQ(revoke.method, "POST");
    EXPECT_EQ(revoke.target, "/oauth2/revoke");
    // The revoke request carries the client id and token as form parts, not in headers.
    EXPECT_FALSE(revoke.HasHeader("Authorization"));
    EXPECT_FALSE(revoke.HasHeader("Client-ID"));
    EXPECT_TRUE(revoke.Header("Content-Type").startsWith("multipart/form-data; boundary="));
    const auto parts = CorvaneFakes::MultipartBody::Parse(revoke);
    EXPECT_EQ(parts.keys(), (QList<QByteArray>{"client_id", "token"}));
    EXPECT_EQ(parts.value("client_id"), SignInBench::ClientId.toUtf8());
    EXPECT_EQ(parts.value("token"), Token.toUtf8());
    // Positions in the raw body settle the order of the parts, whatever order keys() returns.
    EXPECT_LT(revoke.body.indexOf("name=\"client_id\""), revoke.body.indexOf("name=\"token\""));

    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_EQ(bench.events, QList<bool>{false});
}

// Validation finds the token rejected, so there is nothing left to revoke. The single event shows
// that validation and sign-out do not both announce the same change.
TEST(SignOutTest, RejectedTokenIsNotRevokedAndTheSignOutIsAnnouncedOnce)
{
    SignInBench bench;
    SignInBench::StoreToken("a-token-the-service-no-longer-knows");
    CorvaneTest::Run(Authentications::SignOut(SignInBench::ClientId));

    ASSERT_EQ(bench.server.Requests().size(), 1);
    EXPECT_EQ(bench.server.LastRequest().target, "/oauth2/validate");
    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_EQ(bench.events, QList<bool>{false});
}

TEST(SignOutTest, ARevokeThatCannotBeSentStillForgetsTheTokenAndSaysSo)
{
    SignInBench bench;
    // Validation still works here and only the revoke is cut off, so the false result comes from
    // the revoke.
    bench.server.Route("POST", "/oauth2/revoke", [](const auto&) { return FakeResponse::Disconnect(); });
    SignInBench::StoreToken(Token);
    EXPECT_EQ(CorvaneTest::Run(Authentications::SignOut(SignInBench::ClientId)), false);
    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_EQ(bench.events, QList<bool>{false});
}

// The announcement does not depend on a token having been there: subscribers hear of the sign-out
// either way.
TEST(SignOutTest, WithNothingStoredSendsNothingAndStillAnnounces)
{
    SignInBench bench;
    CorvaneTest::Run(Authentications::SignOut(SignInBench::ClientId));
    EXPECT_TRUE(bench.server.Requests().isEmpty());
    EXPECT_EQ(bench.events, QList<bool>{false});
}

// Here the validation fails as well, so the service never says whether the token is good. The
// local sign-out has to go through regardless.
TEST(SignOutTest, UnreachableServiceStillForgetsTheToken)
{
    SignInBench bench;
    SignInBench::StoreToken(Token);
    bench.PointServicesAt(SignInBench::ClosedPortAddress());
    CorvaneTest::Run(Authentications::SignOut(SignInBench::ClientId));
    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_EQ(bench.events, QList<bool>{false});
}

// ---- Credential-login requests ----------------------------------------------------------------

TEST(CredentialLoginTest, FirstAttemptWritesEveryMemberWithNullsAndNoCredentialsHeaders)
{
    SignInBench bench;
    // The four null strings and the nullopt are the optional values, in the order captcha token,
    // e-mail code, captcha proof, second-factor code and remember flag.
    const auto token = CorvaneTest::Run(Authentications::AuthenticateWithCredentials(
        FakeLoginService::Login, FakeLoginService::Password, SignInBench::ClientId, QString(), QString(), QString(),
        QString(), std::nullopt));
    EXPECT_EQ(token.AccessToken, FakeLoginService::IssuedToken);

    const RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/login");
    EXPECT_EQ(request.Header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_FALSE(request.HasHeader("Authorization"));
    EXPECT_FALSE(request.HasHeader("Client-ID"));
    // Values not given are written as null rather than left out, while `undelete_user` is false.
    // Comparing the raw text pins the order of the members too.
    EXPECT_EQ(request.body, R"({"username":"viewer","password":"correct horse","client_id":"test-client-id",)"
                            R"("undelete_user":false,"twitchguard_code":null,"arkose":null,"captcha":null,)"
                            R"("authy_token":null,"remember_me":null})");
}

// The arguments do not follow the order of the body: "solved" ends up in `arkose`, "123456" in
// `twitchguard_code`, "proof-7" in `captcha` and "654321" in `authy_token`. As all four are
// strings, swapping two would still compile.
TEST(CredentialLoginTest, CodesCaptchaAndRememberAreSentWhenGiven)
{
    SignInBench bench;
    // The stand-in refuses these credentials; only the request matters here.
    EXPECT_THROW(CorvaneTest::Run(Authentications::AuthenticateWithCredentials("viewer", "pw", "cid", "solved", "123456",
                                                                               "proof-7", "654321", true)),
                 CorvaneApi::napis::Exceptions::TwitchException);
    EXPECT_EQ(bench.server.LastRequest().body,
              R"({"username":"viewer","password":"pw","client_id":"cid","undelete_user":false,)"
              R"("twitchguard_code":"123456","arkose":{"token":"solved"},"captcha":{"proof":"proof-7"},)"
              R"("authy_token":"654321","remember_me":true})");
}

TEST(CredentialLoginTest, EmptyUserNameOrPasswordFailsBeforeAnyRequest)
{
    SignInBench bench;
    // Tries each value empty on its own, then both as null strings, which have to count as empty
    // too.
    for (const auto& [user, password] : {std::pair<QString, QString>{"", "pw"}, {"viewer", ""}, {QString(), QString()}}) {
        try {
            CorvaneTest::Run(Authentications::AuthenticateWithCredentials(user, password, "cid", {}, {}, {}, {}, std::nullopt));
            // Reached only if the call did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no failure";
        } catch (const CorvaneApi::Exceptions::TwitchAPIException& e) {
            EXPECT_STREQ(e.what(), "Empty username or password.");
        }
    }
    EXPECT_TRUE(bench.server.Requests().isEmpty());
}

TEST(CredentialLoginTest, RefusalCarriesTheServiceErrorAndNoSecretInItsText)
{
    SignInBench bench;
    try {
        CorvaneTest::Run(Authentications::AuthenticateWithCredentials("viewer", "wrong secret", "cid", {}, {}, {}, {},
                                                         std::nullopt));
        ADD_FAILURE() << "no failure";
    } catch (const CorvaneApi::napis::Exceptions::TwitchException& e) {
        // Error has to be present before the lines below look into it, hence the ASSERT.
        ASSERT_TRUE(e.Error);
        EXPECT_EQ(e.Error->ErrorCode, 3001);
        EXPECT_EQ(e.Error->Error, "Incorrect username or password.");
        // The rejected password must not find its way into the exception's text.
        EXPECT_EQ(std::string(e.what()).find("wrong secret"), std::string::npos);
    }
}

TEST(CredentialLoginTest, ResendEmailCodeCarriesTheEncodedLoginAndTheClientIdOnly)
{
    SignInBench bench;
    CorvaneTest::Run(Authentications::ResendVerfifyCode("viewer", SignInBench::ClientId));
    RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.method, "POST");
    // The login travels in the query, and the body stays empty.
    EXPECT_EQ(request.target, "/resend_login_verification_email?login=viewer");
    EXPECT_EQ(request.Header("Client-ID"), SignInBench::ClientId.toUtf8());
    EXPECT_FALSE(request.HasHeader("Authorization"));
    EXPECT_TRUE(request.body.isEmpty());

    // Outside text stays one query value.
    EXPECT_THROW(CorvaneTest::Run(Authentications::ResendVerfifyCode("a b&login=viewer", SignInBench::ClientId)),
                 CorvaneApi::napis::Exceptions::TwitchException);
    // Unencoded, the `&` would start a second `login` parameter naming another account. As %26 and
    // %3D it stays part of the one value, and the space becomes %20.
    EXPECT_EQ(bench.server.LastRequest().target, "/resend_login_verification_email?login=a%20b%26login%3Dviewer");
}

TEST(CredentialLoginTest, ResendSmsCodePostsTheProofAsAFormWithoutCredentials)
{
    SignInBench bench;
    CorvaneTest::Run(Authentications::ResendSMSCode(FakeLoginService::SmsProof));
    const RecordedRequest request = bench.server.LastRequest();
    EXPECT_EQ(request.target, "/twofactor/sms/new");
    EXPECT_FALSE(request.HasHeader("Authorization"));
    EXPECT_FALSE(request.HasHeader("Client-ID"));
    EXPECT_EQ(CorvaneFakes::MultipartBody::Parse(request).value("code"), FakeLoginService::SmsProof.toUtf8());
    // The part's header is compared as raw text because parsing would not show how the name is
    // quoted.
    EXPECT_NE(request.body.indexOf("Content-Disposition: form-data; name=\"code\""), -1);

    // A proof other than the one the service issued is refused, and the refusal surfaces as an
    // exception.
    EXPECT_THROW(CorvaneTest::Run(Authentications::ResendSMSCode("stale-proof")), CorvaneApi::napis::Exceptions::TwitchException);
}

// This overload takes a filled-in request, returns the token itself, stores it and announces the
// sign-in.
TEST(CredentialLoginTest, PreparedLoginRequestIsPostedAndItsTokenStored)
{
    SignInBench bench;
    CorvaneApi::napis::Models::LoginRequest request;
    request.Username = FakeLoginService::Login;
    request.Password = FakeLoginService::Password;
    request.ClientId = SignInBench::ClientId;
    EXPECT_EQ(CorvaneTest::Run(Authentications::Authenticate(request)), FakeLoginService::IssuedToken);
    // Fields left unset are written as null, here `undelete_user` too, which the credentials login
    // sends as false. The member order also differs from that login's, so the two expected bodies
    // are not interchangeable.
    EXPECT_EQ(bench.server.LastRequest().body,
              R"({"password":"correct horse","captcha":null,"include_verification_code":null,)"
              R"("undelete_user":null,"client_id":"test-client-id","username":"viewer"})");
    EXPECT_EQ(Authentications::GetAccessToken(), FakeLoginService::IssuedToken);
    EXPECT_EQ(bench.events, QList<bool>{true});
}

// ---- Addresses -------------------------------------------------------------------------------

TEST(AuthenticateUrlTest, CarriesTheClientIdRedirectScopesAndStateEncoded)
{
    // The bench comes first because both addresses are built on the service address it sets up.
    SignInBench bench;
    const QString base = bench.server.BaseUrl().toString();
    // In the redirect address `:` becomes %3A and `/` becomes %2F, and the space between the
    // scopes becomes %20, so each stays a single query value.
    EXPECT_EQ(Authentications::authenticate_url("abc123", "https://www.example.test", "user_read chat_login", "f00d"),
              base + "/oauth2/authorize?response_type=token&client_id=abc123"
                     "&redirect_uri=https%3A%2F%2Fwww.example.test&scope=user_read%20chat_login&state=f00d");
    EXPECT_EQ(Authentications::auth_url(), base + "/login");
}

} // namespace
