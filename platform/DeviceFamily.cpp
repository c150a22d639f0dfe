/*
 * Returns the environment's device family text when it is not empty, otherwise a fixed desktop
 * one.
 */
#include "DeviceFamily.h"

#include <QtGlobal>

namespace Platform {

QString DeviceFamily()
{
    const QString pretended = qEnvironmentVariable("CORVANE_DEVICE_FAMILY");
    if (!pretended.isEmpty())
        return pretended;
    return QStringLiteral("Windows.Desktop");
}

} // namespace Platform
