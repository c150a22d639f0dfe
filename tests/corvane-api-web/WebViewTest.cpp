/*
 * Checks two promises of the web view against a local server: script notes are accepted only from
 * the main-frame document at the allowed address, and NavigationStarting sees a navigation,
 * redirects included, early enough to cancel it. Each test collects signals into a list, waits for
 * a sign that the page has run, then lets some more time pass before claiming that nothing else
 * came.
 */
#include "WebView.h"

#include "../corvane-api/QtPrinters.h"
#include "FakeHttpServer.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using CorvaneFakes::WaitUntil;

constexpr int PageTimeoutMs = 30000;

// A document that posts `text` to the view over the web channel as soon as it can.
QByteArray poster(const QByteArray& text, const QByteArray& extra = {})
{
    // Without the channel object the script does nothing instead of failing. `text` is pasted
    // unescaped into a quoted JavaScript string, so it must not contain quotes or backslashes.
    return "<html><head><script src='qrc:///qtwebchannel/qwebchannel.js'></script></head><body>"
           "<script>if (window.qt) new QWebChannel(qt.webChannelTransport, function (c) {"
           " c.objects.external.notify('" + text + "'); });</script>" + extra + "</body></html>";
}

TEST(WebViewTest, ScriptNotificationsComeOnlyFromTheAllowedMainFrameDocument)
{
    FakeHttpServer server;
    server.Route("GET", "/frame", [](const RecordedRequest&) {
        return FakeResponse::Text(poster("from-frame"), 200, "text/html");
    });
    server.Route("GET", "/other", [](const RecordedRequest&) {
        return FakeResponse::Text(poster("from-other-document"), 200, "text/html");
    });
    // Serves both as the permitted address and as the base of the string document; the two must be
    // equal for its note to arrive.
    const QUrl allowed("qrc:/tests/allowed.html");

    Platform::WebView view;
    view.AllowScriptNotifyFrom(allowed);
    view.AllowRemoteContentForLocalDocuments(true);
    QStringList notes;
    QObject::connect(&view, &Platform::WebView::ScriptNotify, [&](const QString& note) { notes.append(note); });
    bool loaded = false;
    QObject::connect(&view, &Platform::WebView::NavigationCompleted, [&](bool) { loaded = true; });

    const QByteArray frame = "<iframe src='" + server.BaseUrl().toString().toUtf8() + "/frame'></iframe>";
    view.NavigateToString(QString::fromUtf8(poster("from-allowed", frame)), allowed);
    // Waits for the frame's request as well as the note; otherwise the check could pass before the
    // frame had been loaded at all.
    ASSERT_TRUE(WaitUntil([&] { return notes.contains("from-allowed") && server.Requests().size() == 1; }, PageTimeoutMs));
    // The request only shows that the frame was fetched; its script still needs time to run.
    WaitUntil([] { return false; }, 500);
    EXPECT_EQ(notes, QStringList{"from-allowed"});

    // The first document may have set this already, which would end the next wait at once.
    loaded = false;
    view.Navigate(QUrl(server.BaseUrl().toString() + "/other"));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }, PageTimeoutMs));
    WaitUntil([] { return false; }, 500);
    // The permission was given to an address, not to the view, so a later document in the same
    // view gains nothing from it.
    EXPECT_EQ(notes, QStringList{"from-allowed"});
}

TEST(WebViewTest, NavigationStartingSeesRedirectsAndDocumentStringsAndCanCancel)
{
    FakeHttpServer server;
    const QByteArray landing = server.BaseUrl().toString().toUtf8() + "/landing#fragment=kept";
    server.Route("GET", "/start", [landing](const RecordedRequest&) { return FakeResponse::Redirect(landing); });

    Platform::WebView view;
    QList<QUrl> seen;
    QObject::connect(&view, &Platform::WebView::NavigationStarting, [&](Platform::WebViewNavigationStartingEventArgs& args) {
        seen.append(args.Uri);
        // /start is let through and /landing is stopped, which makes exactly two navigations to
        // wait for.
        args.Cancel = args.Uri.path() == "/landing";
    });
    view.Navigate(QUrl(server.BaseUrl().toString() + "/start"));
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 2; }, PageTimeoutMs));
    // The fragment is never sent to a server, so the signal is where a caller can read it.
    EXPECT_EQ(seen[1].toString(), QString::fromUtf8(landing));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(server.Requests().size(), 1); // the cancelled address was never fetched

    view.NavigateToString("<html></html>", QUrl("qrc:/tests/document.html"));
    ASSERT_TRUE(WaitUntil([&] { return seen.size() == 3; }, PageTimeoutMs));
    // A document string is reported under its base address, and the view still works after the
    // cancelled navigation.
    EXPECT_EQ(seen[2], QUrl("qrc:/tests/document.html"));
}

} // namespace
