/*
 * Prints what the web view does instead of asserting it, so the output is meant to be read. The
 * first half follows a redirect and cancels it at its target; the second loads a document from a
 * string with two frames in it and lists the script notes that arrive. Both halves share `seen`
 * and `done`, which are reset in between.
 */
#include "WebView.h"
#include "FakeHttpServer.h"
#include "WaitUntil.h"

#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace CorvaneFakes;

TEST(Probe, Behaviour)
{
    FakeHttpServer server;
    // The fragment is there to see whether it survives the redirect and reaches
    // NavigationStarting.
    const QByteArray target = server.BaseUrl().toString().toUtf8() + "/landing?x=1#access_token=abc&state=s1";
    server.Route("GET", "/authorize", [target](const RecordedRequest&) { return FakeResponse::Redirect(target); });
    server.Route("GET", "/landing", [](const RecordedRequest&) { return FakeResponse::Text("<html>landing</html>", 200, "text/html"); });
    server.Route("GET", "/frame", [](const RecordedRequest&) { return FakeResponse::Text("<html><script>try{ new QWebChannel(qt.webChannelTransport, c=>c.objects.external.notify('fromframe')); }catch(e){ document.title='noqt:'+e; }</script></html>", 200, "text/html"); });

    Platform::WebView view;
    view.resize(400, 300);
    view.show();
    QStringList seen;
    QObject::connect(&view, &Platform::WebView::NavigationStarting, [&](Platform::WebViewNavigationStartingEventArgs& a) {
        seen << a.Uri.toString();
        if (a.Uri.path() == "/landing") a.Cancel = true;
    });
    QStringList notes;
    QObject::connect(&view, &Platform::WebView::ScriptNotify, [&](const QString& v) { notes << v; });
    bool done = false;
    QObject::connect(&view, &Platform::WebView::NavigationCompleted, [&](bool ok) { done = true; seen << QString("completed %1").arg(ok); });
    view.Navigate(QUrl(server.BaseUrl().toString() + "/authorize"));
    // The result of the wait is not checked: after 15 seconds the test goes on and prints what it
    // has.
    WaitUntil([&] { return done; }, 15000);
    for (auto& s : seen) printf("seen: %s\n", qPrintable(s));
    printf("source: %s\n", qPrintable(view.Source().toString()));
    seen.clear(); done = false;
    QUrl base("qrc:/probe/page.html");
    // The same address is passed to NavigateToString below, which makes the string document the
    // one allowed to notify.
    view.AllowScriptNotifyFrom(base);
    view.AllowRemoteContentForLocalDocuments(true);
    // The top document posts 'main'. One frame comes from the server, the other is inline and
    // reaches for its parent's channel transport.
    QString html = "<html><head><script src='qrc:///qtwebchannel/qwebchannel.js'></script></head><body><script>new QWebChannel(qt.webChannelTransport, c=>c.objects.external.notify('main'));</script><iframe src='" + server.BaseUrl().toString() + "/frame'></iframe><iframe srcdoc=\"<script>parent.qt ? parent.qt.webChannelTransport.send('x') : 0; document.title = typeof qt;</script>\"></iframe></body></html>";
    view.NavigateToString(html, base);
    WaitUntil([&] { return notes.size() >= 1 && done; }, 15000);
    // Leaves time for notes from the frames, which may load later than the main document.
    WaitUntil([&] { return false; }, 1500);
    for (auto& s : seen) printf("seen2: %s\n", qPrintable(s));
    for (auto& s : notes) printf("note: %s\n", qPrintable(s));
    printf("source2: %s\n", qPrintable(view.Source().toString()));
    for (auto& r : server.Requests()) printf("req %s\n", r.target.constData());
}
