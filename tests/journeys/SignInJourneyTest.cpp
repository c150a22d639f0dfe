#include "Journey.h"

#include "MainPage.h"
#include "napis/Authentications.h"

#include <QLabel>

namespace {

using CorvaneApi::napis::Authentications;

TEST_F(Journey, SignInWithEnterAndStartAgainSignedIn)
{
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(SignInThroughPanel());
    const QString login = Corvane::MainPage::User->Login;
    EXPECT_EQ(login, QStringLiteral("viewer"));

    Quit();
    ASSERT_NO_FATAL_FAILURE(RestartServices());
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_TRUE(Authentications::IsAuthed()) << "the stored sign-in survived the restart";
    ASSERT_TRUE(Until([] { return Corvane::MainPage::User.has_value(); }));
    EXPECT_EQ(Corvane::MainPage::User->Login, login);
}

} // namespace
