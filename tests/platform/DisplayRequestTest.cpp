/*
 * Runs DisplayRequest against a fake screensaver on a private bus and checks that nested requests
 * share one inhibition, which is given back by its cookie. One connection exports the fake and
 * another carries the calls under test. The fake's records fill only as messages arrive, so the
 * tests wait for them before comparing.
 */
#include "DisplayRequest.h"
#include "FakeScreenSaver.h"
#include "PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <memory>

using CorvaneFakes::WaitUntil;
using Platform::DisplayRequest;

namespace {

class DisplayRequestOnABus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a machine that cannot start
        // a bus reports a skip and not a failure.
        if (!bus_.IsUp())
            GTEST_SKIP() << bus_.Reason().toStdString();
        service_ = bus_.Connect();
        ASSERT_TRUE(service_.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(service_.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver_,
                                            QDBusConnection::ExportAllSlots));
        client_ = bus_.Connect();
        ASSERT_TRUE(client_.isConnected());
    }

    // Calls from one connection arrive in order: once this request's Inhibit has arrived,
    // anything sent before it has too.
    void Settle(DisplayRequest& request)
    {
        const int before = static_cast<int>(screenSaver_.inhibits.size());
        request.RequestActive();
        ASSERT_TRUE(WaitUntil([&] { return screenSaver_.inhibits.size() > before; }, 5000));
    }

    // Members are destroyed in reverse order, so the bus outlives both connections and the fake.
    PrivateSessionBus bus_;
    QDBusConnection service_{QString()};
    QDBusConnection client_{QString()};
    FakeScreenSaver screenSaver_;
};

TEST_F(DisplayRequestOnABus, InhibitsOnceForNestedRequestsAndLetsGoWithTheLastRelease)
{
    DisplayRequest request(client_);
    request.RequestActive();
    request.RequestActive();
    ASSERT_TRUE(WaitUntil([&] { return !screenSaver_.inhibits.isEmpty(); }, 5000));
    EXPECT_EQ(screenSaver_.inhibits.first().first, QStringLiteral("Corvane"));

    request.RequestRelease();
    request.RequestRelease();
    ASSERT_TRUE(WaitUntil([&] { return !screenSaver_.uninhibits.isEmpty(); }, 5000));
    // 7001 is the first cookie the fake hands out, so this shows that the cookie from the reply
    // was passed back.
    EXPECT_EQ(screenSaver_.uninhibits, QList<uint>{7001});
    EXPECT_EQ(screenSaver_.inhibits.size(), 1);
    EXPECT_EQ(request.ActiveCount(), 0);

    // Releases beyond the requests do nothing.
    request.RequestRelease();
    EXPECT_EQ(request.ActiveCount(), 0);
    // Settle's request is the second Inhibit. An UnInhibit sent by the surplus release would have
    // arrived before it, so a count still at 1 proves none was sent.
    Settle(request);
    EXPECT_EQ(screenSaver_.uninhibits.size(), 1);
    EXPECT_EQ(screenSaver_.inhibits.size(), 2);
}

TEST_F(DisplayRequestOnABus, AReleaseBeforeTheCookieArrivesStillLetsGo)
{
    DisplayRequest request(client_);
    request.RequestActive();
    // No event loop turns here between request and release, so the cookie is not yet known and the
    // UnInhibit has to follow the late reply.
    request.RequestRelease();
    ASSERT_TRUE(WaitUntil([&] { return !screenSaver_.uninhibits.isEmpty(); }, 5000));
    EXPECT_EQ(screenSaver_.uninhibits, QList<uint>{7001});
}

TEST_F(DisplayRequestOnABus, GoingAwayBeforeTheCookieArrivesStillLetsGo)
{
    auto request = std::make_unique<DisplayRequest>(client_);
    request->RequestActive();
    // The object is gone before the reply, so giving the cookie back must not depend on it being
    // alive.
    request.reset();
    ASSERT_TRUE(WaitUntil([&] { return !screenSaver_.uninhibits.isEmpty(); }, 5000));
    EXPECT_EQ(screenSaver_.uninhibits, QList<uint>{7001});
}

TEST(DisplayRequest, WithoutABusRequestsAreOnlyCounted)
{
    DisplayRequest request(QDBusConnection(QStringLiteral("no-such-connection")));
    request.RequestActive();
    EXPECT_EQ(request.ActiveCount(), 1);
    request.RequestRelease();
    // One release more than requests: the count stays at 0 and does not drop to -1.
    request.RequestRelease();
    EXPECT_EQ(request.ActiveCount(), 0);
}

} // namespace
