/*
 * Checks fetching and reading the remote settings document against a local HTTP server. Each test
 * routes a response, lets the configuration point to it and runs CloudSettings::GetData. A
 * readable object is taken as it is, with absent switches off, while a failed fetch or an
 * unreadable body gives a fixed fallback with ads and native sign-in on. The configured address
 * and the time limit are shared state, which the fixture puts back after each test.
 */
#include "Data/CloudSettings.h"

#include "Config/AppConfig.h"
#include "FakeHttpServer.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using Corvane::AppSettings;
using Corvane::CloudSettings;
using Corvane::Shared::AppConfig;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;

const QString documentPath = QStringLiteral("/corvane/settings.json");

class CloudSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { pointAt(server.BaseUrl().toString() + documentPath); }
    // The override and the time limit outlive the fixture object. Without this, a dead address or
    // the 200 ms limit would carry over into later tests.
    void TearDown() override
    {
        AppConfig::ClearOverride();
        CloudSettings::SetTimeout(std::chrono::seconds(5));
    }
    static void pointAt(const QString& url)
    {
        AppConfig::Override({{"features", {{"documentUrl", url.toStdString()}}}});
    }
    void serve(FakeResponse response)
    {
        // The handler keeps its own copy of the response, since it runs after this function has
        // returned. Serving again on the same path replaces the answer, which the table of
        // failures relies on.
        server.Route("GET", documentPath, [response](const CorvaneFakes::RecordedRequest&) { return response; });
    }
    // The fallback differs from an empty document, where the switches are off and there is no ad
    // record. A failed ASSERT leaves only this helper, not the calling test.
    static void expectFallback(const std::shared_ptr<AppSettings>& settings, const char* what)
    {
        ASSERT_NE(settings, nullptr) << what;
        EXPECT_TRUE(settings->ShowAd) << what;
        EXPECT_TRUE(settings->NativeLogin) << what;
        ASSERT_NE(settings->AdSettings, nullptr) << what;
        EXPECT_TRUE(settings->AdSettings->Adduplex) << what;
        EXPECT_TRUE(settings->AdSettings->Adsjumbo) << what;
        EXPECT_FALSE(settings->AdSettings->MicAd) << what;
        EXPECT_FALSE(settings->AdSettings->AffiliateAd) << what;
    }

    FakeHttpServer server;
};

TEST_F(CloudSettingsTest, ReadsTheDocumentAndIgnoresUnknownKeys)
{
    // Each known switch is served with the opposite of its fallback value, so a fallback returned
    // by mistake fails every check below.
    serve(FakeResponse::Json(
        R"({"adsettings":{"adduplex":false,"adsjumbo":false,"mic":true,"affiliate":true,"more":1},)"
        R"("showad":false,"nl":false,"other":{"x":[1,2]}})"));
    const auto settings = CorvaneTest::Run(CloudSettings::GetData());
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->ShowAd);
    EXPECT_FALSE(settings->NativeLogin);
    ASSERT_NE(settings->AdSettings, nullptr);
    EXPECT_FALSE(settings->AdSettings->Adduplex);
    EXPECT_FALSE(settings->AdSettings->Adsjumbo);
    EXPECT_TRUE(settings->AdSettings->MicAd);
    EXPECT_TRUE(settings->AdSettings->AffiliateAd);

    const auto request = server.LastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, documentPath);
    EXPECT_FALSE(request.HasHeader("Authorization")) << "the document is fetched without credentials";
}

TEST_F(CloudSettingsTest, AnEmptyObjectIsARecordWithoutAdSwitches)
{
    serve(FakeResponse::Json("{}"));
    const auto settings = CorvaneTest::Run(CloudSettings::GetData());
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->ShowAd);
    EXPECT_FALSE(settings->NativeLogin) << "the web sign-in";
    EXPECT_EQ(settings->AdSettings, nullptr);

    serve(FakeResponse::Json(R"({"nl":true,"adsettings":{"adduplex":true}})"));
    const auto partial = CorvaneTest::Run(CloudSettings::GetData());
    EXPECT_TRUE(partial->NativeLogin);
    ASSERT_NE(partial->AdSettings, nullptr);
    EXPECT_TRUE(partial->AdSettings->Adduplex);
    EXPECT_FALSE(partial->AdSettings->Adsjumbo) << "a switch the document lacks is off";
}

TEST_F(CloudSettingsTest, EveryFailedFetchOrReadGivesTheFallback)
{
    // The entries for the wrong kind, 500 and 404 carry "nl":false while the fallback has native
    // sign-in on, so a body used even in part would show.
    const struct {
        const char* what;
        FakeResponse response;
    } cases[] = {
        {"null", FakeResponse::Json("null")},
        {"malformed", FakeResponse::Json(R"({"nl":true,)")},
        {"an array", FakeResponse::Json("[]")},
        {"a wrong kind inside", FakeResponse::Json(R"({"nl":false,"adsettings":5})")},
        {"empty body", FakeResponse::Json("")},
        {"500", FakeResponse::Json(R"({"nl":false})", 500)},
        {"404", FakeResponse::Json(R"({"nl":false})", 404)},
        {"dropped connection", FakeResponse::Disconnect()},
    };
    for (const auto& c : cases) {
        serve(c.response);
        expectFallback(CorvaneTest::Run(CloudSettings::GetData()), c.what);
    }
}

TEST_F(CloudSettingsTest, AnUnreachableHostGivesTheFallback)
{
    // Port 0 lets the system pick a free port. Closing the listener again leaves an address on
    // which nothing accepts connections.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    pointAt(QStringLiteral("http://127.0.0.1:%1/corvane/settings.json").arg(port));
    expectFallback(CorvaneTest::Run(CloudSettings::GetData()), "refused");

    // Covers an address set to null, where there is nothing to fetch from.
    AppConfig::Override({{"features", {{"documentUrl", nullptr}}}});
    expectFallback(CorvaneTest::Run(CloudSettings::GetData()), "no address configured");
}

TEST_F(CloudSettingsTest, AHostThatNeverAnswersGivesTheFallbackAfterTheBound)
{
    CloudSettings::SetTimeout(std::chrono::milliseconds(200));
    serve(FakeResponse::NoAnswer());
    std::shared_ptr<AppSettings> settings;
    bool done = false;
    // The pointers are passed as parameters because those are copied into the coroutine's frame;
    // captures would live in the temporary lambda, which is gone once this statement ends, while
    // the coroutine is still suspended.
    auto task = [](std::shared_ptr<AppSettings>* out, bool* finished) -> QCoro::Task<> {
        *out = co_await CloudSettings::GetData();
        *finished = true;
    }(&settings, &done);
    // The 10 seconds are far above the 200 ms limit, so a fetch without a working limit fails here
    // instead of hanging the test.
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return done; }, 10000)) << "the fetch must give up by itself";
    expectFallback(settings, "silent");
    // The unanswered request may still have its connection open on the server's side.
    server.CloseAllConnections();
}

} // namespace
