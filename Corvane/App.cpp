#include "App.h"

#include "Data/ThemeManager.h"
#include "Encryptions/RandomStrings.h"
#include "Settings.h"

#include "DeviceFamily.h"

#include <QApplication>

namespace Corvane {

App::App()
{
    Shared::Settings::InitSettings();
    SessionId = Quillet::Encryptions::RandomStrings::RandomString(16);
    const Theme theme = ThemeManager::CurrentTheme();
    if (theme.MainTheme && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(ThemeManager::PaletteFor(*theme.MainTheme));
}

DeviceFamily App::Device()
{
    const QString family = Platform::DeviceFamily();
    if (family == QLatin1String("Windows.Xbox"))
        return DeviceFamily::Xbox;
    if (family == QLatin1String("Windows.Mobile"))
        return DeviceFamily::Mobile;
    return DeviceFamily::Desktop;
}

} // namespace Corvane
