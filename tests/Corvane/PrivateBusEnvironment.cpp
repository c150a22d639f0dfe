// The application's code under test talks to a session bus of its own, so no toast of a test
// reaches the desktop of the person running the tests, and a test can watch the toasts.

#include "FakeNotificationServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PrivateBusEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!CorvaneFakes::PrivateSessionBus::Available())
            return;
        bus = std::make_unique<CorvaneFakes::PrivateSessionBus>();
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->Address().toUtf8());
    }

    void TearDown() override { bus.reset(); }

    std::unique_ptr<CorvaneFakes::PrivateSessionBus> bus;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateBusEnvironment);

} // namespace
