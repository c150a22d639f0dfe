/*
 * Ties a Qt WebEngine page to the WebView widget. The page passes main-frame navigations to
 * OnNavigationRequest, whose signal handlers may cancel them, and the bridge passes script
 * messages to OnScriptNotify, which drops those from any address but the allowed one.
 */
#include "WebView.h"

#include "WebViewPage.h"

#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace Platform {

WebViewPage::WebViewPage(WebView* owner, QObject* parent)
    : QWebEnginePage(parent), _owner(owner)
{
}

bool WebViewPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    // Frames inside a page (a captcha widget, say) load as the page asks.
    if (!isMainFrame)
        return true;
    return _owner->OnNavigationRequest(url);
}

QWebEnginePage* WebViewPage::createWindow(WebWindowType)
{
    return nullptr;
}

WebViewScriptBridge::WebViewScriptBridge(WebView* owner)
    : QObject(owner), _owner(owner)
{
}

void WebViewScriptBridge::notify(const QString& value)
{
    _owner->OnScriptNotify(value);
}

WebView::WebView(QWidget* parent)
    : QWidget(parent),
      _view(new QWebEngineView(this)),
      _page(new WebViewPage(this, this)),
      _channel(new QWebChannel(this)),
      _bridge(new WebViewScriptBridge(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_view);
    _view->setPage(_page);
    _channel->registerObject(QStringLiteral("external"), _bridge);
    _page->setWebChannel(_channel);
    connect(_page, &QWebEnginePage::loadFinished, this, &WebView::NavigationCompleted);
    connect(_page, &QWebEnginePage::urlChanged, this, &WebView::SourceChanged);
}

void WebView::Navigate(const QUrl& uri)
{
    _page->load(uri);
}

void WebView::NavigateToString(const QString& html, const QUrl& baseUri)
{
    _documentBase = baseUri;
    // Base and flag are set before setHtml, so that the navigation request it causes finds them.
    _awaitingDocument = true;
    _page->setHtml(html, baseUri);
}

QUrl WebView::Source() const
{
    return _page->url();
}

void WebView::AllowScriptNotifyFrom(const QUrl& uri)
{
    _scriptSource = uri;
}

void WebView::AllowRemoteContentForLocalDocuments(bool allow)
{
    _page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allow);
}

void WebView::RunJavaScript(const QString& script)
{
    _page->runJavaScript(script);
}

bool WebView::OnNavigationRequest(const QUrl& url)
{
    // The engine loads a document string as a data: address; handlers see the address the
    // document will have instead.
    QUrl reported = url;
    // The flag covers one request: the first data: address is reported as the base, a later one as
    // it stands.
    if (_awaitingDocument && url.scheme() == QLatin1String("data")) {
        _awaitingDocument = false;
        reported = _documentBase;
    }
    WebViewNavigationStartingEventArgs args{reported, false};
    // Handlers change args through the reference and Cancel is read right after, so they must be
    // connected directly; a queued one would be too late.
    emit NavigationStarting(args);
    return !args.Cancel;
}

void WebView::OnScriptNotify(const QString& value)
{
    // The whole address is compared, query and fragment included. The empty check comes first
    // because a page without a document also has an empty address and would match.
    if (_scriptSource.isEmpty() || _page->url() != _scriptSource)
        return;
    emit ScriptNotify(value);
}

} // namespace Platform
