#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QWebChannel;
class QWebEngineView;

namespace Platform {

class WebViewPage;
class WebViewScriptBridge;

// What a handler of WebView::NavigationStarting gets: the address and the choice to cancel.
struct WebViewNavigationStartingEventArgs {
    QUrl Uri;
    bool Cancel = false;
};

// A web view on Qt WebEngine with the few facilities the sign-in pages need: navigation to an
// address or to a document string, a notification before each main-frame navigation (including
// server redirects) that may cancel it, and script notifications from the page.
//
// The view opens no other windows. Pages post script notifications through a web channel object
// named "external" (`new QWebChannel(qt.webChannelTransport, c => c.objects.external.notify(t))`);
// a notification is delivered only while the main frame shows the address given to
// AllowScriptNotifyFrom, so no other document can reach the handler.
class WebView : public QWidget {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    void Navigate(const QUrl& uri);
    // Shows `html` as a document whose address (and the base of its relative links) is `baseUri`.
    void NavigateToString(const QString& html, const QUrl& baseUri);

    // The address of the main frame's current document.
    QUrl Source() const;

    // Script notifications are accepted only from a main-frame document at this address; an
    // empty address (the default) accepts none.
    void AllowScriptNotifyFrom(const QUrl& uri);

    // Lets a document string reach resources on the network (scripts of a captcha service).
    void AllowRemoteContentForLocalDocuments(bool allow);

    // Runs script in the main frame of the current page (for tests and the page's own glue).
    void RunJavaScript(const QString& script);

signals:
    // Before each main-frame navigation; set args.Cancel to stop it. A document string is
    // reported with its base address.
    void NavigationStarting(Platform::WebViewNavigationStartingEventArgs& args);
    void NavigationCompleted(bool succeeded);
    void SourceChanged(const QUrl& uri);
    void ScriptNotify(const QString& value);

private:
    friend class WebViewPage;
    friend class WebViewScriptBridge;

    bool OnNavigationRequest(const QUrl& url);
    void OnScriptNotify(const QString& value);

    // Children go in the order they were made: the view, then its page, then the channel.
    QWebEngineView* _view;
    WebViewPage* _page;
    QWebChannel* _channel;
    WebViewScriptBridge* _bridge;
    QUrl _scriptSource;
    QUrl _documentBase;
    bool _awaitingDocument = false;
};

} // namespace Platform
