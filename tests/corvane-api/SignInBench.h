#pragma once

#include "ApplicationData.h"
#include "Config/AppConfig.h"
#include "Encryptions/EncrytionsWithKey.h"
#include "FakeHttpServer.h"
#include "FakeIdentityService.h"
#include "FakeLoginService.h"
#include "FakeRestService.h"
#include "TokenKey.h"
#include "napis/Authentications.h"

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QThread>

#include <memory>

// The stand-in services of sign-in and the REST helpers on one local server, with every
// address of the configuration pointed at it, and a record of the AuthChanged events.
class SignInBench {
public:
    static inline const QString ClientId = QStringLiteral("test-client-id");

    SignInBench()
        : identity(server), login(server), rest(server)
    {
        const std::string base = server.BaseUrl().toString().toStdString();
        PointServicesAt(base);
        QObject::connect(&CorvaneApi::napis::Authentications::Events(),
                         &CorvaneApi::napis::AuthenticationsEvents::AuthChanged, &listener, [this](bool authed) {
                             events.append(authed);
                             eventsOnMainThread = eventsOnMainThread && QThread::currentThread() == qApp->thread();
                         });
        Platform::ApplicationData::LocalSettings().Remove(CorvaneApi::napis::Authentications::auth_key);
    }

    // The stored token lives in the settings that every later test of the process reads: it
    // goes with the bench, or a signed-out test after this one would run signed in.
    ~SignInBench()
    {
        Platform::ApplicationData::LocalSettings().Remove(CorvaneApi::napis::Authentications::auth_key);
        Corvane::Shared::AppConfig::ClearOverride();
    }

    void PointServicesAt(const std::string& base)
    {
        Corvane::Shared::AppConfig::Override({{"service",
                                               {{"identityRoot", base},
                                                {"webRoot", base},
                                                {"loginRoot", base},
                                                {"restRoot", base},
                                                {"captchaScript", base + "/captcha/api.js"}}}});
    }

    // An address where nothing listens, so requests to it are refused.
    static std::string ClosedPortAddress()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port);
    }

    static void StoreToken(const QString& token)
    {
        StoreRaw(*Quillet::Encryptions::EncrytionsWithKey::Encrypt(token, Corvane::Shared::TokenKey::Get(), true));
    }

    static void StoreRaw(const QString& value)
    {
        Platform::ApplicationData::LocalSettings().Insert(CorvaneApi::napis::Authentications::auth_key, value);
    }

    static bool HasStoredValue()
    {
        return Platform::ApplicationData::LocalSettings().HasKey(CorvaneApi::napis::Authentications::auth_key);
    }

    CorvaneFakes::FakeHttpServer server;
    CorvaneFakes::FakeIdentityService identity;
    CorvaneFakes::FakeLoginService login;
    CorvaneFakes::FakeRestService rest;
    QList<bool> events;
    bool eventsOnMainThread = true;

private:
    QObject listener;
};
