/*
 * Drives the native sign-in dialog through a captcha, with a local fake service answering and a
 * real web view showing the captcha page. The fixture starts ShowAuth as a background coroutine
 * that leaves its answer in `result`, fills in the credentials, and lets each test click the
 * sign-in button. The tests then look at both ends: the dialog's widgets on one side, the requests
 * recorded by the fake server on the other. The server's routes and queued answers have to be set
 * before the click that uses them.
 */
#include "NativeAuthDialog.h"
#include "WebView.h"

#include "../corvane-api/QtPrinters.h"
#include "../corvane-api/SignInBench.h"
#include "WaitUntil.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using CorvaneApi::NativeAuthDialog;
using CorvaneFakes::FakeLoginService;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;
using Json = nlohmann::ordered_json;

constexpr int PageTimeoutMs = 30000;

// The outer optional says whether ShowAuth has returned; the inner one is its answer, a token
// after a sign-in and nullopt after a close. Both pointers are used across a suspension, so what
// they point to must outlive the coroutine.
QCoro::Task<> showAuth(NativeAuthDialog* dialog, std::optional<std::optional<QString>>* result)
{
    *result = co_await dialog->ShowAuth(SignInBench::ClientId);
}

class CaptchaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The task is dropped on purpose: a QCoro task starts at once, runs to its first
        // suspension here and is resumed later from the event loop.
        showAuth(&dialog, &result);
        dialog.UserTB->setText(FakeLoginService::Login);
        dialog.PassTB->setText(FakeLoginService::Password);
    }

    void TearDown() override
    {
        // Ends a sign-in that a test left waiting, for instance after a failed ASSERT. The
        // coroutine still has to write `result`, so it must finish before the fixture's members
        // are destroyed.
        dialog.Hide();
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }, PageTimeoutMs));
    }

    // Keeps the order of arrival, so bodies[0] is the first attempt and bodies[1] the repeated
    // one.
    QList<Json> loginBodies() const
    {
        QList<Json> bodies;
        for (const RecordedRequest& request : bench.server.Requests()) {
            if (request.path == "/login")
                bodies.append(Json::parse(request.body.toStdString()));
        }
        return bodies;
    }

    // Matches the path alone, whatever the method or query.
    int requestsFor(const QString& path) const
    {
        int count = 0;
        for (const RecordedRequest& request : bench.server.Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Signs in against an account behind a captcha and an SMS code, and waits until the captcha
    // has been solved and the repeated attempt has asked for the code.
    void solveCaptchaUpToTheSmsStep()
    {
        // Both demands are set before the click, so that the first attempt already meets them.
        bench.login.RequireCaptcha(true);
        bench.login.RequireSmsCode("123456");
        dialog.SignInBtn->click();
        // The SMS grid alone is not enough: the loading cover must be gone too, or the next click
        // could come while the attempt is still being handled. A failed ASSERT leaves this helper
        // but not the calling test.
        ASSERT_TRUE(WaitUntil([&] { return !dialog.SmsGuardGrid->isHidden() && dialog.LoadingBorder->isHidden(); },
                              PageTimeoutMs));
    }

    // Members are destroyed in reverse order, so the dialog goes first, then the result it reports
    // into, and the server it talks to last.
    SignInBench bench;
    std::optional<std::optional<QString>> result;
    NativeAuthDialog dialog;
};

TEST_F(CaptchaTest, SolvedCaptchaRepeatsTheAttemptOnceWithItsToken)
{
    solveCaptchaUpToTheSmsStep();
    // Two attempts, but the captcha script was fetched once.
    EXPECT_EQ(requestsFor("/captcha/api.js"), 1);
    QList<Json> bodies = loginBodies();
    ASSERT_EQ(bodies.size(), 2);
    // Reading an absent key of a non-const json also gives null, so these two checks accept a
    // missing member as well as an explicit null.
    EXPECT_EQ(bodies[0]["arkose"], nullptr);
    EXPECT_EQ(bodies[0]["captcha"], nullptr);
    EXPECT_EQ(bodies[1]["arkose"], (Json{{"token", FakeLoginService::CaptchaToken.toStdString()}}));
    EXPECT_EQ(bodies[1]["captcha"], (Json{{"proof", FakeLoginService::CaptchaProof.toStdString()}}));
    EXPECT_TRUE(dialog.BotGrid->isHidden());

    // The captcha's token served one attempt; the next goes without it.
    bench.login.RequireCaptcha(false);
    dialog.SmsGuardTB->setText("123456");
    dialog.SignInBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, PageTimeoutMs));
    EXPECT_EQ(*result, FakeLoginService::IssuedToken);
    bodies = loginBodies();
    ASSERT_EQ(bodies.size(), 3);
    EXPECT_EQ(bodies[2]["arkose"], nullptr);
    EXPECT_EQ(bodies[2]["authy_token"], "123456");
}

TEST_F(CaptchaTest, PageReportsItsHeightWhichIsKeptWithinTheGridAndTheDialog)
{
    // The stand-in's challenge never completes, so the page stays up.
    bench.server.Route("GET", "/captcha/api.js", [](const RecordedRequest&) {
        return FakeResponse::Text(R"JS(
          window.setupEnforcement({ setConfig: function (config) {
            var challenge = document.createElement('div');
            challenge.style.height = '420px';
            document.querySelector(config.selector).appendChild(challenge);
            config.onShown();
          } });)JS", 200, "application/javascript");
    });
    QStringList notes;
    // Refusal code 1000 with a captcha proof makes the dialog create its captcha view.
    bench.login.QueueLoginAnswer(FakeLoginService::Refusal(1000, "captcha", "captcha_proof", "p"));
    dialog.SignInBtn->click();
    // The view does not exist before the captcha is needed. Waiting for the pointer rather than
    // for visibility lets the handler be connected before the page sends its notes.
    ASSERT_TRUE(WaitUntil([&] { return dialog.CaptchaWV != nullptr; }, PageTimeoutMs));
    QObject::connect(dialog.CaptchaWV, &Platform::WebView::ScriptNotify, [&](const QString& note) { notes.append(note); });
    // The page announced its challenge and reported the challenge's height.
    ASSERT_TRUE(WaitUntil([&] { return notes.contains("height_420"); }, PageTimeoutMs)) << notes.join(' ').toStdString();
    EXPECT_TRUE(notes.contains("show"));
    // isVisibleTo asks whether the view would show if the dialog did, so it does not depend on the
    // dialog being on screen.
    EXPECT_TRUE(dialog.CaptchaWV->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.BotGrid->isHidden());
    EXPECT_TRUE(dialog.BotPR->isHidden());

    // With the grid at 300 and the dialog capped at 560, a height of 400 is taken while 120 and
    // 500 are not. The upper bound therefore lies below the dialog's own maximum.
    dialog.MGrid->setFixedHeight(300);
    dialog.setMaximumHeight(560);
    // 350 is none of the heights reported below, so a note that was wrongly accepted would show as
    // a change.
    dialog.CaptchaWV->setFixedHeight(350);
    for (const char* ignored : {"height_120", "height_500", "height_", "height_x"}) {
        dialog.CaptchaWV_ScriptNotify(ignored);
        EXPECT_EQ(dialog.CaptchaWV->minimumHeight(), 350) << ignored;
    }
    dialog.CaptchaWV_ScriptNotify("height_400");
    EXPECT_EQ(dialog.CaptchaWV->minimumHeight(), 400);
    EXPECT_EQ(dialog.CaptchaWV->maximumHeight(), 400);
    // The "show" note releases the fixed height again.
    dialog.CaptchaWV_ScriptNotify("show");
    EXPECT_EQ(dialog.CaptchaWV->minimumHeight(), 0);
    EXPECT_EQ(bench.server.Requests().size(), 2); // the login and the script; nothing was solved
}

TEST_F(CaptchaTest, CaptchaViewStaysOnThePackagedPageAndOpensNothing)
{
    bench.server.Route("GET", "/captcha/api.js", [](const RecordedRequest&) {
        return FakeResponse::Text("window.setupEnforcement({ setConfig: function (c) { c.onShown(); } });", 200,
                                  "application/javascript");
    });
    bench.login.QueueLoginAnswer(FakeLoginService::Refusal(1000, "captcha", "captcha_proof", "p"));
    dialog.SignInBtn->click();
    // The null check comes first because the view is created only after the refusal arrives.
    ASSERT_TRUE(WaitUntil([&] { return dialog.CaptchaWV && dialog.CaptchaWV->isVisibleTo(&dialog); }, PageTimeoutMs));

    const QString base = bench.server.BaseUrl().toString();
    // Both targets are on the fake server, so a popup or a navigation that got through would
    // appear among its requests.
    dialog.CaptchaWV->RunJavaScript("window.open('" + base + "/popup'); location.href = '" + base + "/elsewhere';");
    // The condition never holds, so this simply lets 1.5 seconds pass with the view running; that
    // something does not happen can only be seen by waiting.
    WaitUntil([] { return false; }, 1500);
    EXPECT_EQ(requestsFor("/popup"), 0);
    EXPECT_EQ(requestsFor("/elsewhere"), 0);
    EXPECT_EQ(dialog.CaptchaWV->Source(), NativeAuthDialog::CaptchaPageUrl);
    EXPECT_EQ(loginBodies().size(), 1); // no token arrived, so no second attempt
}

TEST_F(CaptchaTest, ClosingWhileTheCaptchaIsOpenEndsEverything)
{
    bench.server.Route("GET", "/captcha/api.js", [](const RecordedRequest&) {
        return FakeResponse::Text("window.setupEnforcement({ setConfig: function (c) { c.onShown(); } });", 200,
                                  "application/javascript");
    });
    bench.login.QueueLoginAnswer(FakeLoginService::Refusal(1000, "captcha", "captcha_proof", "p"));
    dialog.SignInBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return dialog.CaptchaWV && dialog.CaptchaWV->isVisibleTo(&dialog); }, PageTimeoutMs));
    dialog.CloseBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, PageTimeoutMs));
    // The outer optional is set and the inner one empty: ShowAuth returned, without a token.
    EXPECT_EQ(*result, std::nullopt);
    // Gives a late second attempt time to show up before the logins are counted.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(loginBodies().size(), 1);
}

} // namespace
