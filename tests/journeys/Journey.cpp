/*
 * Drives the whole program in-process for the journey tests, against local fake services. SetUp()
 * starts the services and clears any stored sign-in, Launch() or LaunchSignedIn() creates the App,
 * and TearDown() destroys it and clears the sign-in again. Tests act through simulated clicks and
 * keys, then poll with Until(), because the program reacts asynchronously. Helpers with ASSERT
 * macros return early only from themselves, so callers wrap them in ASSERT_NO_FATAL_FAILURE when
 * the next step depends on them.
 */
#include "Journey.h"

#include "StandInProgram.h"
#include "WidgetInput.h"

#include "MainPage.h"
#include "NativeAuthDialog.h"
#include "TestEnvironment.h"
#include "UserControls/AccountManagerUC.h"
#include "Views/BrowsePages.h"
#include "Views/SocialPages.h"
#include "WaitUntil.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeLoginService.h"
#include "TokenKey.h"
#include "Views/PlayerView.h"
#include "napis/Authentications.h"

#include "ApplicationData.h"
#include "MediaPlayer.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using CorvaneApi::napis::Authentications;

void Journey::SetUp()
{
    const QString failure = StandInProgram::Shared().Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Pictures are drawn only where a display with GL is at hand; the sound goes nowhere.
    const bool drawn = QGuiApplication::platformName() != QLatin1String("offscreen");
    Platform::MediaPlayer::SetDefaultOutputs(
        {drawn ? QStringLiteral("libmpv") : QStringLiteral("null"), QStringLiteral("null"), QStringLiteral("no")});
    // Local settings outlast a single App object, so a token left by an earlier run would
    // otherwise start this test signed in.
    Platform::ApplicationData::LocalSettings().Remove(Authentications::auth_key);
    Corvane::RegisterBrowsePages();
    Corvane::RegisterSocialPages();
}

void Journey::TearDown()
{
    // The program goes first, so it cannot use or rewrite the stored sign-in after the removal.
    // gtest calls TearDown() even when the test body failed.
    Quit();
    Platform::ApplicationData::LocalSettings().Remove(Authentications::auth_key);
}

void Journey::Launch(const QString& argument)
{
    app = std::make_unique<Corvane::App>();
    Platform::ActivatedEventArgs launch;
    launch.Kind = Platform::ActivationKind::Launch;
    launch.Argument = argument;
    // OnLaunched() is run to its end here, but the main page may still appear later, hence the
    // wait below.
    CorvaneTest::Run(app->OnLaunched(launch));
    ASSERT_TRUE(Until([this] { return Main() && Main()->isVisible(); })) << "no main page";
}

void Journey::LaunchSignedIn(const QString& argument)
{
    // The token issued by the fake login service is stored encrypted under the program's own key,
    // in the place where a real sign-in is looked up. It has to be there before Launch(), since
    // the program reads it while starting.
    const auto cipher = Quillet::Encryptions::EncrytionsWithKey::Encrypt(CorvaneFakes::FakeLoginService::IssuedToken,
                                                                         Corvane::Shared::TokenKey::Get(), true);
    ASSERT_TRUE(cipher.has_value());
    Platform::ApplicationData::LocalSettings().Insert(Authentications::auth_key, *cipher);
    ASSERT_NO_FATAL_FAILURE(Launch(argument));
    // The main page can be visible before the user has been loaded, so a visible page is not
    // enough to count as signed in.
    ASSERT_TRUE(Until([] { return Corvane::MainPage::User.has_value(); })) << "the user was not loaded";
}

void Journey::Quit()
{
    // The condition in the wait below is never true, so the event loop gets the full 100 ms for
    // pending deletions.
    app.reset();
    // Widgets and replies the program let go of are deleted by the event loop.
    CorvaneFakes::WaitUntil([] { return false; }, 100);
}

void Journey::RestartServices()
{
    StandInProgram::Shared().Stop();
    const QString failure = StandInProgram::Shared().Start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

void Journey::SignInThroughPanel()
{
    auto* account = Find<QToolButton>(QStringLiteral("AccBtn"));
    ASSERT_NE(account, nullptr);
    Click(account);
    auto* panel = Find<Corvane::AccountManagerUC>();
    ASSERT_TRUE(Until([&] { return panel && panel->LogInBtn->isVisible(); })) << "no sign-in button";
    Click(panel->LogInBtn);
    CorvaneApi::NativeAuthDialog* dialog = nullptr;
    // The dialog is looked up anew on each poll because it appears only after the click. Waiting
    // for focus in the name field makes sure the dialog is ready for typing.
    ASSERT_TRUE(Until([&] {
        dialog = Find<CorvaneApi::NativeAuthDialog>();
        return dialog && dialog->isVisible() && dialog->UserTB->hasFocus();
    })) << "no sign-in dialog";
    Type(dialog->UserTB, QStringLiteral("viewer"));
    Click(dialog->PassTB);
    Type(dialog->PassTB, QStringLiteral("correct horse"));
    PressEnter(dialog->PassTB);
    // Both are needed: the token can be accepted before the user's data has arrived.
    ASSERT_TRUE(Until([] { return Authentications::IsAuthed() && Corvane::MainPage::User.has_value(); }))
        << "not signed in";
}

void Journey::SignOutThroughPanel()
{
    Click(Find<QToolButton>(QStringLiteral("AccBtn")));
    auto* panel = Find<Corvane::AccountManagerUC>();
    ASSERT_TRUE(Until([&] { return panel && panel->LogOutBtn->isVisible(); })) << "no sign-out button";
    Click(panel->LogOutBtn);
    QPushButton* yes = nullptr;
    ASSERT_TRUE(Until([&] {
        auto* box = Find<QMessageBox>();
        // The box is searched by button text on each poll, since it opens some time after the
        // click. Without a box the loop runs over an empty list and the wait goes on.
        for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>()) {
            if (button->text() == QLatin1String("Yes"))
                yes = qobject_cast<QPushButton*>(button);
        }
        return yes && yes->isVisible();
    })) << "no confirmation";
    Click(yes);
    ASSERT_TRUE(Until([] { return !Authentications::IsAuthed() && !Corvane::MainPage::User; })) << "still signed in";
}

// Gives nullptr before Launch(), after Quit() and while the window has no main page yet, so it can
// be polled.
Corvane::MainPage* Journey::Main() const
{
    return app && app->Window() ? app->Window()->findChild<Corvane::MainPage*>() : nullptr;
}

// Waits for the player page to show this channel and returns nullptr if it does not, so callers
// assert on the result.
Corvane::PlayerView* Journey::PlayerShowing(const QString& login) const
{
    Corvane::PlayerView* page = nullptr;
    Until([&] {
        page = Corvane::PlayerView::Self;
        return page && page->isVisible() && page->Channel() && page->Channel()->Login == login;
    });
    // The wait can also end by timeout with page pointing at a player for another channel, so the
    // login is compared again.
    return page && page->Channel() && page->Channel()->Login == login ? page : nullptr;
}

QStringList Journey::RowTexts(QListWidget* list)
{
    QStringList texts;
    // A null list gives an empty result, which lets tests poll before the list exists.
    for (int row = 0; list && row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

bool Journey::Until(const std::function<bool()>& done, int timeoutMs)
{
    return CorvaneFakes::WaitUntil(done, timeoutMs);
}

void Journey::Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    WidgetInput::Click(widget, widget->rect().center());
}

void Journey::Type(QWidget* widget, const QString& text)
{
    // Each character is sent as its own key event carrying text. The key code is unknown because
    // the text is what an edit field inserts.
    for (const QChar character : text)
        WidgetInput::Key(widget, Qt::Key_unknown, QString(character));
}

void Journey::PressEnter(QWidget* widget)
{
    WidgetInput::Key(widget, Qt::Key_Return, QStringLiteral("\r"));
}

void Journey::ClickRow(QAbstractItemView* view, int row)
{
    ASSERT_NE(view, nullptr);
    WidgetInput::ClickRow(view, row);
}
