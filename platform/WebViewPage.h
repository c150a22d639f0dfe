#pragma once

#include <QObject>
#include <QString>
#include <QWebEnginePage>

namespace Platform {

class WebView;

// The page behind a WebView: hands main-frame navigations to the view for approval and opens
// no new windows.
class WebViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebViewPage(WebView* owner, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    WebView* _owner;
};

// The object that page scripts see as "external" over the web channel.
class WebViewScriptBridge : public QObject {
    Q_OBJECT
public:
    explicit WebViewScriptBridge(WebView* owner);

    Q_INVOKABLE void notify(const QString& value);

private:
    WebView* _owner;
};

} // namespace Platform
