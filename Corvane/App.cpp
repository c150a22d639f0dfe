#include "App.h"

#include "Data/CloudSettings.h"
#include "Data/ThemeManager.h"
#include "MainPage.h"
#include "Views/PlayerView.h"

#include "AdsHelper.h"
#include "ApiHelpers.h"
#include "ChannelLogin.h"
#include "AuthHelper.h"
#include "Config/AppConfig.h"
#include "Encryptions/RandomStrings.h"
#include "Settings.h"
#include "napis/Authentications.h"

#include "Ads.h"
#include "ApplicationView.h"
#include "DeviceFamily.h"
#include "Frame.h"
#include "Store.h"
#include "SystemNavigationManager.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

namespace Corvane {

namespace {

void reportFailure(const char* handler, const std::exception_ptr& failure)
{
    QString what = QStringLiteral("an unknown failure");
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
    }
    std::fprintf(stderr, "corvane: %s stopped: %s\n", handler, qPrintable(what));
}

} // namespace

App::App()
{
    Shared::Settings::InitSettings();
    SessionId = Quillet::Encryptions::RandomStrings::RandomString(16);
    const Theme theme = ThemeManager::CurrentTheme();
    const auto mainTheme = theme.MainTheme ? theme.MainTheme : ThemeManager::SystemTheme();
    if (mainTheme && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(ThemeManager::PaletteFor(*mainTheme));

    _window = new QWidget;
    _window->setObjectName(QStringLiteral("MainWindow"));
    _window->setWindowTitle(QStringLiteral("Corvane"));
    _window->resize(1280, 720);
    _windowLayout = new QVBoxLayout(_window);
    _windowLayout->setContentsMargins(0, 0, 0, 0);
    _windowLayout->setSpacing(0);
    _failureText = new QLabel(_window);
    _failureText->setObjectName(QStringLiteral("NavigationFailureText"));
    _failureText->setWordWrap(true);
    _failureText->setContentsMargins(8, 4, 8, 4);
    _failureText->hide();
    _windowLayout->addWidget(_failureText);
    Platform::ApplicationView::GetForCurrentView().SetWindow(_window);
    Platform::SystemNavigationManager::GetForCurrentView().Attach(_window);
}

App::~App()
{
    delete _window;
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

Platform::Frame* App::RootFrame() const
{
    return _rootFrame;
}

QString App::ChannelLoginArgument(const QString& argument)
{
    return Shared::ChannelLogin::IsChannelLogin(argument) ? argument : QString();
}

// The window's look for this program: the desktop's frame, with the page's own title-bar row
// and its back button inside the window. A console needs
// nothing more here, and there is no phone status bar to hide. Every step is cosmetic, so a
// failure of one never keeps the launch from going on.
void App::PrepareWindow()
{
    try {
        Platform::ApplicationView::GetForCurrentView().SetExtendViewIntoTitleBar(true);
        Platform::SystemNavigationManager::GetForCurrentView().SetAppViewBackButtonVisible(true);
    } catch (...) {
    }
}

Platform::Frame* App::EnsureRootFrame()
{
    if (_rootFrame)
        return _rootFrame;
    _rootFrame = new Platform::Frame(_window);
    _rootFrame->setObjectName(QStringLiteral("RootFrame"));
    connect(_rootFrame, &Platform::Frame::NavigationFailed, this, &App::OnNavigationFailed);
    _windowLayout->insertWidget(0, _rootFrame, 1);
    return _rootFrame;
}

void App::ActivateWindow()
{
    if (!_window)
        return;
    _window->show();
    _window->raise();
    _window->activateWindow();
}

void App::OnNavigationFailed(const QString& pageTypeName, const QString& message)
{
    const QString text = QStringLiteral("Failed to load Page ") + pageTypeName;
    std::fprintf(stderr, "corvane: %s: %s\n", qPrintable(text), qPrintable(message));
    if (_failureText) {
        _failureText->setText(text);
        _failureText->show();
    }
}

QCoro::Task<> App::InitSettings()
{
    try {
        // Off before the fetch: the window may already show pages while it runs.
        Pellora::AdsHelper::ShowAdOverride = false;
        AppSettings = co_await CloudSettings::GetData();
        const auto switches = AppSettings->AdSettings;
        // A document without ad switches leaves the library's built-in ones, and the AdDuplex
        // client is then left as it is.
        if (!switches)
            co_return;
        Pellora::AdsSettings settings;
        settings.Adduplex = switches->Adduplex;
        settings.Microsoft = switches->MicAd;
        settings.Affiliate = switches->AffiliateAd;
        settings.AdsJumbo = switches->Adsjumbo;
        Pellora::AdsHelper::AdSetting = settings;
        Platform::Ads::AdDuplexClient::Initialize(Shared::AppConfig::Text("ads.adduplexAppKey"));
    } catch (...) {
        reportFailure("start-up settings", std::current_exception());
    }
}

QCoro::Task<> App::OnLaunched(Platform::ActivatedEventArgs e)
{
    return Start(std::move(e), true);
}

QCoro::Task<> App::OnActivated(Platform::ActivatedEventArgs args)
{
    return Start(std::move(args), false);
}

QCoro::Task<> App::Start(Platform::ActivatedEventArgs args, bool launched)
{
    QPointer<App> self = this;
    try {
        PrepareWindow();
        // The window comes first: neither the feature document (the account panel reads it
        // when asked to sign in) nor the token's check may keep it from showing.
        Platform::Frame* frame = EnsureRootFrame();
        if (launched)
            ShowLaunch(frame, args);
        else
            ShowActivation(frame, args);
        ActivateWindow();
        co_await InitSettings();
        if (!self)
            co_return;
        // The stored token is checked while the window is already up: an identity host that
        // does not answer must not keep the program from showing. The check keeps the token
        // unless the service refuses it, and a refusal signs out through AuthChanged.
        if (launched)
            CorvaneApi::napis::Authentications::ValidateToken(Shared::ApiHelpers::ClientID().value_or(QString()));
        co_await Platform::Store::RegisterNotificationChannelAsync();
    } catch (...) {
        reportFailure(launched ? "launch" : "activation", std::current_exception());
    }
}

void App::ShowLaunch(Platform::Frame* frame, const Platform::ActivatedEventArgs& args)
{
    if (!frame->Content())
        frame->Navigate<MainPage>(QVariant(ChannelLoginArgument(args.Argument)));
}

void App::ShowActivation(Platform::Frame* frame, const Platform::ActivatedEventArgs& args)
{
    switch (args.Kind) {
    case Platform::ActivationKind::Protocol:
        CorvaneApi::AuthHelper::NotifyAuthData(args.Argument);
        break;
    case Platform::ActivationKind::ToastNotification: {
        const QString login = ChannelLoginArgument(args.Argument);
        if (login.isEmpty())
            break;
        if (!frame->Content()) {
            frame->Navigate<MainPage>(QVariant(login));
        } else if (MainPage::MFrame) {
            PlayerViewParameter parameter;
            parameter.Login = login;
            parameter.IsLive = true;
            MainPage::MFrame->Navigate<PlayerView>(QVariant::fromValue(parameter));
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Corvane
