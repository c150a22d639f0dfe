/*
 * Checks the application-wide state and events that are reached through static members: theater
 * mode, sign-in, whispers, read threads and refresh requests. The event tests connect a lambda to
 * a shared Events() object, call the static function and compare what arrived. The lambdas capture
 * locals by reference, so each is disconnected before its test ends.
 */
#include "Data/Global.h"
#include "Helpers/RefreshHelper.h"

#include "napis/Authentications.h"

#include <gtest/gtest.h>

namespace {

using Corvane::Global;

TEST(GlobalTest, TheaterModeTogglesAndAlwaysAnnounces)
{
    // The flag is static, so it is set first to give the toggles a known start.
    Global::TheaterMode = false;
    QList<bool> seen;
    auto connection = QObject::connect(&Global::Events(), &Global::PCTheaterModeChanged,
                                       [&](bool on) { seen << on; });
    Global::UpdatePCTheaterMode();
    Global::UpdatePCTheaterMode();
    Global::UpdatePCTheaterMode(true);
    Global::UpdatePCTheaterMode(true);
    QObject::disconnect(connection);
    // From false, the two calls without an argument give true and then false. The two calls with
    // true both announce, although the second changes nothing.
    EXPECT_EQ(seen, (QList<bool> { true, false, true, true }));
    EXPECT_TRUE(Global::TheaterMode);
}

TEST(GlobalTest, SignedInTestFollowsTheStoredTokenAtOnce)
{
    using CorvaneApi::napis::Authentications;
    Authentications::RemoveKey(Authentications::auth_key);
    EXPECT_FALSE(Global::IsAuthed());
    Authentications::SetValue(Authentications::auth_key, QStringLiteral("not a ciphertext"));
    EXPECT_FALSE(Global::IsAuthed()) << "a value that does not decipher is no sign-in";
    // Leaves no stored token behind for the tests that follow.
    Authentications::RemoveKey(Authentications::auth_key);
}

TEST(GlobalTest, WhisperAndReadEventsCarryTheirData)
{
    nlohmann::ordered_json whisper;
    QString thread;
    auto a = QObject::connect(&Global::Events(), &Global::WhisperReceived,
                              [&](const nlohmann::ordered_json& data) { whisper = data; });
    auto b = QObject::connect(&Global::Events(), &Global::ThreadMarkedAsRead, [&](const QString& t) { thread = t; });
    Global::NoticeWhisper(nlohmann::ordered_json { { "body", "hi" } });
    Global::MarkAsRead(QStringLiteral("1_2"));
    QObject::disconnect(a);
    QObject::disconnect(b);
    // If the event never came, whisper would still be a JSON null, on which value() throws, and
    // the test would fail.
    EXPECT_EQ(whisper.value("body", ""), "hi");
    EXPECT_EQ(thread, QStringLiteral("1_2"));
}

TEST(RefreshHelperTest, PassesTheSenderOn)
{
    QObject animation;
    QObject* seen = nullptr;
    auto c = QObject::connect(&Corvane::RefreshHelper::Events(), &Corvane::RefreshHelper::RefreshRequested,
                              [&](QObject* sender) { seen = sender; });
    Corvane::RefreshHelper::RequestRefresh(&animation);
    QObject::disconnect(c);
    EXPECT_EQ(seen, &animation);
}

} // namespace
