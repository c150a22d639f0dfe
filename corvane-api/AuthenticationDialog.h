#pragma once

#include "ContentDialog.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;

namespace Platform {
class WebView;
struct WebViewNavigationStartingEventArgs;
} // namespace Platform

namespace CorvaneApi {

// The web sign-in page. Show opens the authorize address and waits for the redirect that ends
// the sign-in: a navigation of the view to the redirect address (cancelled, so the page is never
// loaded) or a protocol activation relayed by AuthHelper. Only an address whose scheme, host,
// port and path are those of the redirect address and whose state is this sign-in's counts;
// anything else is ignored.
class AuthenticationDialog : public Platform::ContentDialog {
    Q_OBJECT
public:
    explicit AuthenticationDialog(QWidget* parent = nullptr);

    // The redirect address as text, or nullopt when the dialog closed first.
    QCoro::Task<std::optional<QString>> Show(QString url, QString redirectUrl, QString state);

    // The pairs of a redirect: the text after the first "#" (all of it when there is none) read
    // as a query string. Throws std::invalid_argument for a key given twice.
    static QMap<QString, QString> ResponsePairs(const QString& address);

    // Whether `address` is the redirect of the sign-in with this redirect address and state.
    static bool IsSignInRedirect(const QString& address, const QString& redirectUrl, const QString& state);

    QLabel* TitleTB;
    QPushButton* CloseBtn;
    Platform::WebView* WV;

private:
    void WV_NavigationStarting(Platform::WebViewNavigationStartingEventArgs& args);
    void AuthHelper_AuthenticationEvent(const QString& authData);
    void Complete(const QString& address);

    std::optional<QString> _responseData;
    QString _redirectUrl;
    QString _state;
    bool _waiting = false;
};

} // namespace CorvaneApi
