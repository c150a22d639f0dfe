/*
 * Checks that the device family follows an environment variable and falls back to the desktop when
 * that is unset or empty.
 */
#include "DeviceFamily.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceFamilyTest, DesktopUnlessTheEnvironmentPretendsAnotherFamily)
{
    qunsetenv("CORVANE_DEVICE_FAMILY");
    EXPECT_EQ(Platform::DeviceFamily(), QStringLiteral("Windows.Desktop"));
    qputenv("CORVANE_DEVICE_FAMILY", "");
    EXPECT_EQ(Platform::DeviceFamily(), QStringLiteral("Windows.Desktop")) << "an empty variable pretends nothing";
    qputenv("CORVANE_DEVICE_FAMILY", "Windows.Xbox");
    EXPECT_EQ(Platform::DeviceFamily(), QStringLiteral("Windows.Xbox"));
    qputenv("CORVANE_DEVICE_FAMILY", "Windows.Mobile");
    EXPECT_EQ(Platform::DeviceFamily(), QStringLiteral("Windows.Mobile")) << "read anew on every call";
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    qunsetenv("CORVANE_DEVICE_FAMILY");
}

} // namespace
