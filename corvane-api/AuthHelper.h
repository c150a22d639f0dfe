#pragma once

#include <QObject>
#include <QString>

namespace CorvaneApi {

// The static event of AuthHelper.
class AuthHelperEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // An address that reached the application from outside (a protocol activation), for a web
    // sign-in that waits for its redirect.
    void AuthenticationEvent(const QString& authData);
};

// Relays protocol activations to an open web sign-in.
class AuthHelper {
public:
    static AuthHelperEvents& Events();

    // Raises AuthenticationEvent with `data`; without subscribers nothing happens. Called on
    // the UI thread by the activation path with the activation address as text.
    static void NotifyAuthData(const QString& data);
};

} // namespace CorvaneApi
