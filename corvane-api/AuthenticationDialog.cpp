/*
 * Runs a web sign-in as a coroutine that ends when the dialog hides. Show stores the expected
 * redirect and state, starts the navigation and suspends. Both the view's navigations and the
 * relayed activations pass through the same check, and the first match stores its address and
 * hides the dialog, which resumes Show. Closing by the button resumes it too, but with no address
 * stored, so the caller gets nullopt.
 */
#include "AuthenticationDialog.h"

#include "AuthHelper.h"
#include "HttpHelper.h"
#include "WebView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

namespace CorvaneApi {
namespace {

int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("https"))
        return 443;
    if (scheme == QLatin1String("http"))
        return 80;
    return -1;
}

// "https://host" and "https://host/" name the same address.
QString pathOf(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

AuthenticationDialog::AuthenticationDialog(QWidget* parent)
    : ContentDialog(parent),
      TitleTB(new QLabel(tr("Sign in"), this)),
      CloseBtn(new QPushButton(tr("Close"), this)),
      WV(new Platform::WebView(this))
{
    setWindowTitle(tr("Sign in"));
    resize(480, 640);
    auto* header = new QHBoxLayout;
    header->addWidget(TitleTB, 1);
    header->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(WV, 1);

    connect(CloseBtn, &QPushButton::clicked, this, &AuthenticationDialog::Hide);
    connect(WV, &Platform::WebView::NavigationStarting, this, &AuthenticationDialog::WV_NavigationStarting);
    connect(&AuthHelper::Events(), &AuthHelperEvents::AuthenticationEvent, this,
            &AuthenticationDialog::AuthHelper_AuthenticationEvent);
}

QCoro::Task<std::optional<QString>> AuthenticationDialog::Show(QString url, QString redirectUrl, QString state)
{
    // The dialog can be destroyed while Show is suspended; the guard is tested before any member
    // is touched again.
    QPointer<AuthenticationDialog> self(this);
    _redirectUrl = redirectUrl;
    _state = state;
    // Clears the result of an earlier Show, which a closed dialog would otherwise return.
    _responseData.reset();
    // Set before Navigate, since the handlers ignore every address while this is false.
    _waiting = true;
    WV->Navigate(QUrl(url));
    co_await ShowAsync();
    if (!self)
        co_return std::nullopt;
    _waiting = false;
    co_return _responseData;
}

QMap<QString, QString> AuthenticationDialog::ResponsePairs(const QString& address)
{
    const qsizetype hash = address.indexOf(QLatin1Char('#'));
    return HttpHelper::ParseQueryString(hash < 0 ? address : address.mid(hash + 1));
}

bool AuthenticationDialog::IsSignInRedirect(const QString& address, const QString& redirectUrl, const QString& state)
{
    // An empty expected state would match an address that carries "state=" with no value.
    if (redirectUrl.isEmpty() || state.isEmpty())
        return false;
    const QUrl candidate(address, QUrl::StrictMode);
    const QUrl expected(redirectUrl, QUrl::StrictMode);
    if (!candidate.isValid() || !expected.isValid() || expected.scheme().isEmpty())
        return false;
    if (candidate.scheme() != expected.scheme() || candidate.host() != expected.host()
        || candidate.port(defaultPort(candidate.scheme())) != expected.port(defaultPort(expected.scheme()))
        || pathOf(candidate) != pathOf(expected))
        return false;
    // A key given twice makes the parser throw; such an address counts as no match rather than
    // letting the exception escape into a signal handler.
    try {
        const auto pairs = ResponsePairs(address);
        const auto given = pairs.find(QStringLiteral("state"));
        return given != pairs.end() && *given == state;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void AuthenticationDialog::WV_NavigationStarting(Platform::WebViewNavigationStartingEventArgs& args)
{
    if (!_waiting)
        return;
    const QString address = args.Uri.toString(QUrl::FullyEncoded);
    if (!IsSignInRedirect(address, _redirectUrl, _state))
        return;
    // Cancelled only after the match, so the sign-in's intermediate pages load normally.
    args.Cancel = true;
    Complete(address);
}

void AuthenticationDialog::AuthHelper_AuthenticationEvent(const QString& authData)
{
    if (_waiting && IsSignInRedirect(authData, _redirectUrl, _state))
        Complete(authData);
}

void AuthenticationDialog::Complete(const QString& address)
{
    // Cleared before hiding, so a second redirect arriving by the other route cannot replace the
    // stored address.
    _waiting = false;
    _responseData = address;
    Hide();
}

} // namespace CorvaneApi
