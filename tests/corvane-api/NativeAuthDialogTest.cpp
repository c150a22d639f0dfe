/*
 * Signs in through the dialog as a user would, by filling its boxes and pressing its buttons,
 * while a fake login service answers. The bench records what reaches the server and `result`
 * receives what the dialog returned, so a test can check both ends of an attempt. Fixture tests
 * start with the dialog open and valid credentials typed in, then mostly call `attempt()` and look
 * at labels, panels and recorded requests. The two `CredentialSignInTest` cases go through
 * `Authentications::Authenticate` instead, which opens a dialog of its own. Progress depends on
 * the event loop, which `WaitUntil` keeps running.
 */
#include "NativeAuthDialog.h"

#include "MultipartBody.h"
#include "QtPrinters.h"
#include "SignInBench.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using CorvaneApi::NativeAuthDialog;
using CorvaneApi::napis::Authentications;
using CorvaneFakes::FakeLoginService;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::WaitUntil;
using Json = nlohmann::ordered_json;

// A QCoro task starts at once and goes on after the caller drops it, so the arguments are pointers
// whose targets must outlive the coroutine. The outer optional stays empty while the dialog is
// waiting; once set, its inner value is the token, or nothing if the dialog was closed.
QCoro::Task<> showAuth(NativeAuthDialog* dialog, std::optional<std::optional<QString>>* result)
{
    *result = co_await dialog->ShowAuth(SignInBench::ClientId);
}

// Returns a fresh, non-const object, so indexing it with a key the request lacks yields null. A
// check against `nullptr` therefore accepts both an absent key and an explicit null.
Json bodyOf(const CorvaneFakes::RecordedRequest& request)
{
    return Json::parse(request.body.toStdString());
}

class NativeAuthDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        showAuth(&dialog, &result);
        ASSERT_TRUE(WaitUntil([&] { return dialog.focusWidget() == dialog.UserTB; }, 5000));
        dialog.UserTB->setText(FakeLoginService::Login);
        dialog.PassTB->setText(FakeLoginService::Password);
    }

    // Presses the sign-in button and waits until the attempt is over.
    void attempt(QWidget* trigger = nullptr)
    {
        if (auto* box = qobject_cast<QLineEdit*>(trigger)) {
            // The key press as the window system delivers it, so whatever else in the dialog
            // would take an Enter (a default button) gets its chance too.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &release);
        } else
            dialog.SignInBtn->click();
        // `sendEvent` and `click` run the handlers before they return, and this wait relies on the
        // border being shown by then; shown any later, it could pass before the attempt had begun.
        ASSERT_TRUE(WaitUntil([&] { return dialog.LoadingBorder->isHidden(); }, 10000));
    }

    // Keeps arrival order and leaves out other paths, such as those of the resend links, so index
    // 0 is the first attempt.
    QList<CorvaneFakes::RecordedRequest> logins() const
    {
        QList<CorvaneFakes::RecordedRequest> found;
        for (const auto& request : bench.server.Requests()) {
            if (request.path == "/login")
                found.append(request);
        }
        return found;
    }

    // The sign-in task writes into `result`, so it ends before the fixture goes.
    void TearDown() override
    {
        // Hiding the dialog ends a `ShowAuth` that still waits; with a result already there, the
        // wait below passes at once.
        dialog.Hide();
        EXPECT_TRUE(WaitUntil([&] { return result.has_value(); }, 5000));
    }

    // Destruction runs in reverse: the dialog goes first, then the result the coroutine writes to,
    // then the bench with its server.
    SignInBench bench;
    std::optional<std::optional<QString>> result;
    NativeAuthDialog dialog;
};

// ---- Refusals, one fixture file per case -------------------------------------------------------

QStringList refusalCases()
{
    return QDir(CorvaneTest::FixturesDir("auth/credential-refusals")).entryList({"*.json"}, QDir::Files, QDir::Name);
}

// `WithParamInterface` adds only the parameter; `TestWithParam` would bring in a second
// `testing::Test` beside the fixture's.
class CredentialRefusalTest : public NativeAuthDialogTest, public ::testing::WithParamInterface<QString> {};

// A fixture prepares the boxes and the server's answer, and the button is pressed once. Its
// `expect` object must name each error line and panel that should show, because those it leaves
// out have to be hidden. Box texts, account labels and focus are checked only if named.
TEST_P(CredentialRefusalTest, MatchesFixture)
{
    QFile file(QDir(CorvaneTest::FixturesDir("auth/credential-refusals")).filePath(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json fixture = Json::parse(file.readAll().toStdString());

    const QMap<std::string, QLineEdit*> boxes{{"UserTB", dialog.UserTB}, {"PassTB", dialog.PassTB},
                                              {"SmsGuardTB", dialog.SmsGuardTB}, {"GuardTB", dialog.GuardTB}};
    // `items()` refers to the object it walks over, so that object needs a name to outlive the
    // loop. Boxes not mentioned keep the credentials from `SetUp`.
    const Json before = fixture.value("before", Json::object());
    for (const auto& [name, text] : before.items())
        boxes.value(name)->setText(QString::fromStdString(text.get<std::string>()));
    // The string sends the request to a closed port, an object is queued as the next login reply,
    // and without the key the fake service answers by its own rules.
    const Json answer = fixture.value("answer", Json());
    if (answer == "connection-refused")
        bench.PointServicesAt(SignInBench::ClosedPortAddress());
    else if (answer.is_object())
        bench.login.QueueLoginAnswer(FakeResponse::Json(QByteArray::fromStdString(answer.at("body").dump()),
                                                        answer.at("status").get<int>()));
    if (fixture.contains("config"))
        Corvane::Shared::AppConfig::Override({{"service", fixture.at("config")}});

    attempt();

    // One login is the default; a case whose request never reaches the server, such as a refused
    // connection, has to state 0.
    EXPECT_EQ(logins().size(), fixture.value("requests", 1));
    const Json expect = fixture.at("expect");
    const QMap<std::string, QLabel*> lines{
        {"ErrorTB", dialog.ErrorTB}, {"SmsGuardErrorTB", dialog.SmsGuardErrorTB}, {"GuardErrorTB", dialog.GuardErrorTB}};
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        if (expect.contains(it.key())) {
            EXPECT_FALSE(it.value()->isHidden()) << it.key();
            EXPECT_EQ(it.value()->text().toStdString(), expect.at(it.key()).get<std::string>());
        } else {
            EXPECT_TRUE(it.value()->isHidden()) << it.key();
        }
    }
    const QMap<std::string, QWidget*> panels{
        {"SmsGuardGrid", dialog.SmsGuardGrid}, {"GuardGrid", dialog.GuardGrid}, {"BotGrid", dialog.BotGrid}};
    for (auto it = panels.begin(); it != panels.end(); ++it)
        EXPECT_EQ(!it.value()->isHidden(), expect.value(it.key(), false)) << it.key();
    for (const char* name : {"SmsGuardTB", "GuardTB"}) {
        if (expect.contains(name)) {
            EXPECT_EQ(boxes.value(name)->text().toStdString(), expect.at(name).get<std::string>());
        }
    }
    for (const char* name : {"UserRun", "EmailRun"}) {
        if (expect.contains(name)) {
            // Compared through `std::string`, since two `const char*` would be compared by
            // address.
            const QLabel* label = name == std::string("UserRun") ? dialog.UserRun : dialog.EmailRun;
            EXPECT_EQ(label->text().toStdString(), expect.at(name).get<std::string>());
        }
    }
    if (expect.contains("focus")) {
        EXPECT_EQ(dialog.focusWidget(), boxes.value(expect.at("focus").get<std::string>()));
    }
    // A refusal leaves the dialog open and its caller still waiting, with no web view created.
    EXPECT_EQ(dialog.CaptchaWV, nullptr);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(result.has_value());
}

// GoogleTest names take only letters, digits and underscores: `chopped(5)` drops ".json", so
// "wrong-code.json" becomes `wrong_code`.
INSTANTIATE_TEST_SUITE_P(Fixtures, CredentialRefusalTest, ::testing::ValuesIn(refusalCases()), [](const auto& info) {
    return info.param.chopped(5).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
});

TEST(CredentialRefusalFixtures, ArePresent)
{
    EXPECT_GE(refusalCases().size(), 9);
}

// ---- Flows against the stand-in's account -------------------------------------------------------

TEST_F(NativeAuthDialogTest, EnterInThePasswordBoxSignsIn)
{
    attempt(dialog.PassTB);
    // The border can be hidden before the coroutine has delivered its value, so the result gets a
    // wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 5000));
    // Enter must not trigger both the box and a default button, which would send two.
    EXPECT_EQ(logins().size(), 1);
    EXPECT_EQ(*result, std::optional<QString>(FakeLoginService::IssuedToken)) << "the dialog ends with the token";
}

// Three attempts in one dialog: no code, a wrong code, then the right one. The recorded bodies are
// compared at the end, in that order.
TEST_F(NativeAuthDialogTest, SmsCodeFlowSendsTheCodeAndTheRememberFlag)
{
    bench.login.RequireSmsCode("123456");
    attempt(dialog.PassTB);
    ASSERT_FALSE(dialog.SmsGuardGrid->isHidden());

    dialog.SmsGuardTB->setText("000000");
    attempt(dialog.SmsGuardTB);
    EXPECT_EQ(dialog.SmsGuardErrorTB->text(), "Invalid code. Please try again!");

    // The spaces have to be trimmed before sending; the third body is expected to hold "123456".
    dialog.SmsGuardTB->setText(" 123456 ");
    dialog.SmsCB->setChecked(true);
    attempt(dialog.SmsGuardTB);
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, FakeLoginService::IssuedToken);
    EXPECT_FALSE(dialog.isVisible());

    const auto sent = logins();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(bodyOf(sent[0])["authy_token"], nullptr);
    EXPECT_EQ(bodyOf(sent[0])["remember_me"], nullptr);
    EXPECT_EQ(bodyOf(sent[1])["authy_token"], "000000");
    EXPECT_EQ(bodyOf(sent[1])["remember_me"], nullptr);
    EXPECT_EQ(bodyOf(sent[2])["authy_token"], "123456");
    EXPECT_EQ(bodyOf(sent[2])["remember_me"], true);
    EXPECT_EQ(bodyOf(sent[2])["twitchguard_code"], nullptr);
}

TEST_F(NativeAuthDialogTest, EmailCodeFlowAndBothCodesOnceBothPanelsAreShown)
{
    bench.login.RequireSmsCode("123456");
    bench.login.RequireEmailCode("998877");
    // The first attempt sends no code, the second sends the SMS code and brings up the email
    // panel, and the third sends both.
    attempt();
    dialog.SmsGuardTB->setText("123456");
    attempt();
    ASSERT_FALSE(dialog.GuardGrid->isHidden());
    EXPECT_FALSE(dialog.SmsGuardGrid->isHidden()); // panels stay once shown
    EXPECT_EQ(dialog.EmailRun->text(), FakeLoginService::ObscuredEmail);

    dialog.GuardTB->setText("998877");
    attempt(dialog.GuardTB);
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, FakeLoginService::IssuedToken);
    // Indexing a const object requires the key to exist, unlike the temporaries used in the other
    // checks.
    const Json last = bodyOf(logins().last());
    EXPECT_EQ(last["authy_token"], "123456");
    EXPECT_EQ(last["twitchguard_code"], "998877");
}

TEST_F(NativeAuthDialogTest, CaptchaProofOfARefusalIsSentWithTheNextAttempt)
{
    // The queued refusal answers the first attempt only; the dialog has to keep its proof for the
    // second.
    bench.login.QueueLoginAnswer(FakeLoginService::Refusal(3001, "Incorrect username or password.", "captcha_proof",
                                                           "proof-from-refusal"));
    attempt();
    attempt();
    EXPECT_EQ(bodyOf(logins()[0])["captcha"], nullptr);
    // The extra parentheses stop the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(bodyOf(logins()[1])["captcha"], (Json{{"proof", "proof-from-refusal"}}));
}

TEST_F(NativeAuthDialogTest, ResendEmailCodeShowsSuccessOrTheErrorLine)
{
    bench.login.RequireEmailCode("998877");
    attempt();
    dialog.ResendBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ResendBtn->isEnabled(); }, 5000));
    EXPECT_EQ(bench.server.LastRequest().target, "/resend_login_verification_email?login=viewer");
    EXPECT_EQ(bench.server.LastRequest().Header("Client-ID"), SignInBench::ClientId.toUtf8());
    EXPECT_FALSE(dialog.ResendSuccess->isHidden());
    EXPECT_TRUE(dialog.GuardErrorTB->isHidden());
    EXPECT_TRUE(dialog.ResendPR->isHidden());

    // The login is read from the box at each click, so the new name gets this resend refused, and
    // the earlier success mark has to go.
    dialog.UserTB->setText("nobody");
    const QString errorText = dialog.GuardErrorTB->text();
    dialog.ResendBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ResendBtn->isEnabled(); }, 5000));
    EXPECT_TRUE(dialog.ResendSuccess->isHidden());
    EXPECT_FALSE(dialog.GuardErrorTB->isHidden());
    // Unlike the SMS link's, this refusal has no words of its own: the line keeps its text.
    EXPECT_EQ(dialog.GuardErrorTB->text(), errorText);
}

TEST_F(NativeAuthDialogTest, ResendSmsCodeNeedsAProofAndReportsARefusal)
{
    dialog.SmsResendBtn->click();
    // The condition never holds: this just runs the event loop for 50 ms, so that a request sent
    // without a proof would show up.
    CorvaneFakes::WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(bench.server.Requests().isEmpty());

    bench.login.RequireSmsCode("123456");
    attempt();
    dialog.SmsResendBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return dialog.SmsResendBtn->isEnabled(); }, 5000));
    EXPECT_EQ(CorvaneFakes::MultipartBody::Parse(bench.server.LastRequest()).value("code"),
              FakeLoginService::SmsProof.toUtf8());
    EXPECT_FALSE(dialog.SmsResendSuccess->isHidden());

    // The body holds no message, so the text expected below has to come from the 429 status.
    bench.server.Route("POST", "/twofactor/sms/new",
                       [](const CorvaneFakes::RecordedRequest&) { return FakeResponse::Json("{}", 429); });
    dialog.SmsResendBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return dialog.SmsResendBtn->isEnabled(); }, 5000));
    EXPECT_TRUE(dialog.SmsResendSuccess->isHidden());
    EXPECT_FALSE(dialog.SmsGuardErrorTB->isHidden());
    EXPECT_EQ(dialog.SmsGuardErrorTB->text(), "Too much requests. Try again later.");
}

TEST_F(NativeAuthDialogTest, ClosingEndsTheWaitWithoutAToken)
{
    dialog.CloseBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, std::nullopt);
}

// ---- The credential sign-in as the account panel runs it ------------------------------------------

NativeAuthDialog* openDialog()
{
    // The dialog is created inside `Authenticate`, so it is looked up among the top-level windows.
    // The result is null after five seconds without one, and the caller does not own it.
    NativeAuthDialog* found = nullptr;
    WaitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<NativeAuthDialog*>(widget);
            if (dialog && dialog->isVisible())
                found = dialog;
        }
        return found != nullptr;
    }, 5000);
    return found;
}

QCoro::Task<> authenticate(std::optional<QString>* token, bool* failed)
{
    // An exception in a dropped task would go unnoticed; as a flag it also lets the waits on
    // `token || failed` end early.
    try {
        *token = co_await Authentications::Authenticate(SignInBench::ClientId);
    } catch (const std::exception&) {
        *failed = true;
    }
}

TEST(CredentialSignInTest, StoresAndAnnouncesTheToken)
{
    SignInBench bench;
    std::optional<QString> token;
    bool failed = false;
    authenticate(&token, &failed);
    NativeAuthDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->UserTB->setText(FakeLoginService::Login);
    dialog->PassTB->setText(FakeLoginService::Password);
    dialog->SignInBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return token || failed; }, 10000));
    EXPECT_EQ(token, FakeLoginService::IssuedToken);
    EXPECT_EQ(Authentications::GetAccessToken(), FakeLoginService::IssuedToken);
    EXPECT_EQ(bench.events, QList<bool>{true});
}

TEST(CredentialSignInTest, ClosedDialogFailsAndStoresNothing)
{
    SignInBench bench;
    std::optional<QString> token;
    bool failed = false;
    authenticate(&token, &failed);
    NativeAuthDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // Closing makes `Authenticate` throw instead of returning an empty token, and nothing is
    // stored or announced.
    dialog->close();
    ASSERT_TRUE(WaitUntil([&] { return token || failed; }, 5000));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(SignInBench::HasStoredValue());
    EXPECT_TRUE(bench.events.isEmpty());
}

} // namespace
