#include "UserControls/NotificationUC.h"

#include "PanelBench.h"

#include "Data/MyCollection.h"
#include "Helpers/MarkdownDocument.h"
#include "OpenedAddresses.h"
#include "ViewModels/NotificationVM.h"
#include "WaitUntil.h"

#include <QDir>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Corvane::NotificationUC;
using Corvane::NotificationVM;
using CorvaneApi::GplData::Models::NotiNode;
using CorvaneFakes::WaitUntil;
using Json = nlohmann::ordered_json;

constexpr int Timeout = 10000;
const QString ListOperation = QStringLiteral("OnsiteNotifications_ListNotifications");
const QString ViewOperation = QStringLiteral("OnsiteNotifications_View");
const QString ReadOperation = QStringLiteral("OnsiteNotifications_ReadNotifications");

// A null actionUrl leaves the action list empty, so the notification has nothing to open. Any
// other value gives it one click action with that address.
Json node(const std::string& id, bool read, Json actionUrl = "https://www.example/streamer")
{
    Json actions = Json::array();
    if (!actionUrl.is_null())
        actions.push_back({{"id", "a1"}, {"label", "Watch"}, {"type", "click"}, {"url", actionUrl}});
    return {{"id", id},
            {"type", "stream_up"},
            {"body", "body of " + id},
            {"body_md", "**" + id + "**"},
            {"createdAt", "2020-05-09T12:00:00Z"},
            {"isRead", read},
            {"thumbnailURL", nullptr},
            {"actions", actions},
            {"__typename", "OnsiteNotification"}};
}

// One page of notifications; each edge's cursor is its node's id.
Json page(const QList<Json>& nodes, bool hasNextPage)
{
    Json edges = Json::array();
    for (const Json& n : nodes)
        edges.push_back({{"cursor", n["id"]}, {"node", n}});
    return {{"data",
             {{"currentUser",
               {{"id", "100"},
                {"notifications", {{"pageInfo", {{"hasNextPage", hasNextPage}}}, {"edges", edges}}}}}}}};
}

// Builds the node directly, in the form UpdateNotification() takes, without a reply from the
// service. It says nothing about having been read, and the panel is expected to count such a new
// row as unread.
std::shared_ptr<NotiNode> notiNode(const QString& id, const QString& bodyMd, const QString& url)
{
    auto n = std::make_shared<NotiNode>();
    n->Id = id;
    n->Body = "body of " + id;
    n->BodyMd = bodyMd;
    CorvaneApi::GplData::Models::NotiAction action;
    action.Url = url;
    n->Actions = {action};
    return n;
}

// The bench is declared before the panel, so the configuration already points at the local servers
// when the panel is built, and the servers outlive the panel when both are destroyed.
class NotificationUCTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The token is in place before the first showing, so the panel loads as a signed-in
        // account. The list operation gets no answer here because each test chooses its own.
        bench.StoreToken(QStringLiteral("viewer-token"));
        bench.gql.AnswerFixture(ViewOperation);
        bench.gql.AnswerFixture(ReadOperation);
    }

    // Shows the panel with this first page and waits until it is loaded and reported as seen.
    void ShowWith(const QList<Json>& nodes, bool hasNextPage = false)
    {
        bench.gql.AnswerJson(ListOperation, page(nodes, hasNextPage));
        ShowAndWait();
    }

    void ShowAndWait()
    {
        // Counted before show(), so that a later showing waits for a report of its own: with one
        // report already received, the wait ends only when there are two.
        const int views = static_cast<int>(bench.Operations(ViewOperation).size());
        panel.show();
        // The report is sent even when the list fails to load, so this wait serves the failure
        // test too. A fatal assertion in a helper ends only the helper, and the test itself goes
        // on after a timeout.
        ASSERT_TRUE(WaitUntil([&] { return bench.Operations(ViewOperation).size() > views && !panel.HasNewNotis; },
                              Timeout));
    }

    QStringList Ids() const
    {
        QStringList ids;
        // Items() is null before the first load, after a failed one and after a sign-in change;
        // the result is then an empty list.
        for (int row = 0; panel.Items() && row < panel.Items()->Count(); ++row)
            ids.append(Row(row)->Data->Id);
        return ids;
    }

    // Needs a loaded list and a valid row, as Items() is used without a check. The result shares
    // the panel's own view model, so later changes to the row are seen through it.
    std::shared_ptr<NotificationVM> Row(int row) const
    {
        return std::dynamic_pointer_cast<NotificationVM>(panel.Items()->At(row));
    }

    // Reads the button's own hidden flag, which does not depend on whether the panel around it is
    // on screen.
    bool MarkAllShown() const { return !panel.MarkReadBtn->isHidden(); }

    PanelBench bench;
    NotificationUC panel;
};

TEST_F(NotificationUCTest, FirstShowingLoadsOncePageEveryShowingReportsSeen)
{
    // Set by hand so that the wait in ShowAndWait() has something to see cleared; were it false
    // from the start, that half of the condition would prove nothing.
    panel.HasNewNotis = true;
    ShowWith({node("n3", false), node("n2", true), node("n1", false)});
    EXPECT_TRUE(panel.Inited());
    EXPECT_TRUE(panel.PR->isHidden());
    EXPECT_EQ(Ids(), (QStringList{"n3", "n2", "n1"}));
    EXPECT_TRUE(MarkAllShown());
    const auto requests = bench.Operations(ListOperation);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0]["variables"], (Json{{"cursor", ""}, {"language", "en"}, {"limit", 10}}));

    panel.hide();
    // The second showing must clear the flag again and add a second report, while the list
    // operation stays at one request.
    panel.HasNewNotis = true;
    ShowAndWait();
    EXPECT_EQ(bench.Operations(ListOperation).size(), 1);
    EXPECT_EQ(bench.Operations(ViewOperation).size(), 2);
    EXPECT_FALSE(panel.HasNewNotis);
}

TEST_F(NotificationUCTest, ListPagesByTheLastCursorWhileTheServiceHasMore)
{
    // The second page begins with n4 again, the row whose cursor was sent. Four nodes arrive in
    // the two pages, but only three ids are expected. Any other cursor gets an empty last page, so
    // a wrong request cannot bring in rows.
    bench.gql.Router().On(ListOperation, [](const Json& request) {
        if (request["variables"]["cursor"] == "")
            return page({node("n5", true), node("n4", true)}, true);
        if (request["variables"]["cursor"] == "n4")
            return page({node("n4", true), node("n3", false)}, false);
        return page({}, false);
    });
    ShowAndWait();
    // The rows do not fill the list, so the view asks for the next page by itself.
    ASSERT_TRUE(WaitUntil([&] { return Ids().size() == 3; }, Timeout));
    EXPECT_EQ(Ids(), (QStringList{"n5", "n4", "n3"})) << "a row already listed is not added again";
    EXPECT_TRUE(MarkAllShown()) << "a page that brings an unread row shows the button";
    const auto requests = bench.Operations(ListOperation);
    // Stops the test here if the second request is absent, since the next line reads it by index.
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[1]["variables"]["cursor"], "n4");
}

TEST_F(NotificationUCTest, FirstPageWithoutANextPageEndsTheList)
{
    ShowWith({node("n2", true), node("n1", true)}, false);
    EXPECT_FALSE(panel.Items()->HasMoreItems());
    EXPECT_FALSE(MarkAllShown());
}

TEST_F(NotificationUCTest, SignInChangeEmptiesTheListAndTheNextShowingReloads)
{
    ShowWith({node("n1", false)});
    panel.hide();
    // Emitted directly, without touching the stored token, so the panel has only the event to
    // react to. The token stays in the settings and serves the reload further down.
    emit CorvaneApi::napis::Authentications::Events().AuthChanged(false);
    EXPECT_EQ(panel.Items(), nullptr);
    EXPECT_FALSE(panel.Inited());
    EXPECT_EQ(panel.LV->model(), nullptr);
    // The update operations find no rows now.
    panel.UpdateNotification(notiNode("n9", "x", "https://www.example/"));
    panel.MarkAsRead({"n1"});
    EXPECT_EQ(panel.Items(), nullptr);

    emit CorvaneApi::napis::Authentications::Events().AuthChanged(true);
    // The earlier showing was hidden first, and the new answer has another id, so n7 proves that
    // the rows come from a second request and not from the old list.
    ShowWith({node("n7", true)});
    EXPECT_EQ(Ids(), QStringList{"n7"});
    EXPECT_EQ(bench.Operations(ListOperation).size(), 2);
}

TEST_F(NotificationUCTest, FailedLoadLeavesAnEmptyListAndTheNextShowingTriesAgain)
{
    // Replaces a good list answer with an error reply. The panel must stay uninitialised after it,
    // because that is what lets the next showing load again.
    bench.Refuse(ListOperation);
    ShowAndWait();
    EXPECT_EQ(panel.Items(), nullptr);
    EXPECT_FALSE(panel.Inited());
    EXPECT_TRUE(panel.PR->isHidden());

    // Hiding comes first because show() on a widget that is already visible brings no new show
    // event.
    panel.hide();
    ShowWith({node("n1", false)});
    EXPECT_TRUE(panel.Inited());
    EXPECT_EQ(Ids(), QStringList{"n1"});
}

// A null url stands for a notification without actions; the name becomes part of the test's name.
struct OpenCase {
    const char* name;
    Json url;
    bool opens;
};

// The schemes given to the browser include the ones the panel must refuse, so that an address of
// that kind would be recorded if the panel passed it on.
class OpenTest : public NotificationUCTest, public ::testing::WithParamInterface<OpenCase> {
protected:
    // Stands in for the browser.
    CorvaneFakes::OpenedAddresses browser{{"http", "https", "javascript", "file"}};
};

TEST_P(OpenTest, ClickOpensOnlyWebAddressesAndThenAsksToMarkRead)
{
    ShowWith({node("n1", false, GetParam().url)});
    // Emits the view's signal for row 0 itself, so the test needs no mouse event and no painted
    // row.
    emit panel.LV->clicked(panel.Items()->index(0));
    if (GetParam().opens) {
        ASSERT_TRUE(WaitUntil([&] { return !bench.Operations(ReadOperation).isEmpty(); }, Timeout));
        EXPECT_EQ(browser.Opened, QList<QUrl>{QUrl(QString::fromStdString(GetParam().url.get<std::string>()))});
        EXPECT_EQ(bench.Operations(ReadOperation)[0]["variables"]["input"]["ids"], Json::array({"n1"}));
    } else {
        // The condition never holds, so this always waits out the 200 ms and gives a wrong opening
        // or request time to arrive before the checks for their absence.
        WaitUntil([] { return false; }, 200);
        EXPECT_TRUE(browser.Opened.isEmpty());
        EXPECT_TRUE(bench.Operations(ReadOperation).isEmpty());
    }
    EXPECT_TRUE(Row(0)->Unread()) << "the row turns read only when the service says so";
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenTest,
                         ::testing::Values(OpenCase{"Https", "https://www.example/streamer", true},
                                           OpenCase{"Http", "http://www.example/streamer", true},
                                           OpenCase{"Script", "javascript:alert(1)", false},
                                           OpenCase{"LocalFile", "file:///etc/passwd", false},
                                           OpenCase{"NoActions", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationUCTest, MarkAllSendsTheUnreadIdsInListOrder)
{
    ShowWith({node("n3", false), node("n2", true), node("n1", false)});
    panel.MarkReadBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return !bench.Operations(ReadOperation).isEmpty(); }, Timeout));
    // n2 is already read and is left out; the others keep the order of the rows, newest first as
    // the page gave them.
    EXPECT_EQ(bench.Operations(ReadOperation)[0]["variables"]["input"]["ids"], Json::array({"n3", "n1"}));
    EXPECT_TRUE(Row(0)->Unread());
}

TEST_F(NotificationUCTest, ReadEventsMarkRowsAndTheButtonFollows)
{
    ShowWith({node("n3", false), node("n2", true), node("n1", false)});
    QStringList changes;
    // Watches row 0 alone, so the later call for n1 and n2 adds nothing to the recorded names.
    QObject::connect(Row(0).get(), &Corvane::ItemVM::PropertyChanged, &panel,
                     [&](const QString& name) { changes.append(name); });

    // Ids that are not in the list must change no row and raise no signal.
    panel.MarkAsRead({"n9", "n8"});
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(MarkAllShown());

    panel.MarkAsRead({"n3"});
    EXPECT_FALSE(Row(0)->Unread());
    // Body is announced along with Unread, in this order, though the text itself is not compared
    // here.
    EXPECT_EQ(changes, (QStringList{"Unread", "Body"}));
    EXPECT_TRUE(MarkAllShown());

    // n2 was read from the start and may be named again without harm. With n1 the last unread row
    // is gone, so the button hides.
    panel.MarkAsRead({"n1", "n2"});
    EXPECT_FALSE(Row(2)->Unread());
    EXPECT_FALSE(MarkAllShown());
}

TEST_F(NotificationUCTest, DeleteRemovesTheRowOfThatIdOnly)
{
    ShowWith({node("n3", true), node("n2", false), node("n1", true)});
    // An unknown id leaves all three rows in place.
    panel.DeleteNotification("n9");
    EXPECT_EQ(Ids(), (QStringList{"n3", "n2", "n1"}));
    panel.DeleteNotification("n2");
    EXPECT_EQ(Ids(), (QStringList{"n3", "n1"}));
    EXPECT_FALSE(MarkAllShown()) << "the only unread row is gone";
}

TEST_F(NotificationUCTest, UpdateInsertsANewNotificationOnTopThenRefreshesIt)
{
    ShowWith({node("n1", true)});
    EXPECT_FALSE(MarkAllShown());

    // An id not yet listed goes in at row 0, above the loaded rows, and its unread state brings
    // the button back.
    panel.UpdateNotification(notiNode("n2", "first text", "https://www.example/a"));
    EXPECT_EQ(Ids(), (QStringList{"n2", "n1"}));
    EXPECT_TRUE(MarkAllShown());
    // The new row shows the plain body although its node also carries markdown; the markdown takes
    // over only with the update below.
    EXPECT_EQ(Row(0)->Body(), "body of n2");

    auto again = notiNode("n2", "**second** text", "https://www.example/b");
    again->ThumbnailUrl = "https://cdn.example/n2.png";
    again->Body = "plain second";
    // The same id refreshes the row in place: there are still two rows, and the text, action and
    // thumbnail come from the new node. The markdown wins over "plain second".
    panel.UpdateNotification(again);
    EXPECT_EQ(Ids(), (QStringList{"n2", "n1"}));
    EXPECT_EQ(Row(0)->Body(), "**second** text");
    EXPECT_EQ(Row(0)->Data->Actions.value(0).Url, "https://www.example/b");
    EXPECT_EQ(Row(0)->Thumbnail(), "https://cdn.example/n2.png");

    auto withoutMarkdown = notiNode("n2", "", "https://www.example/c");
    panel.UpdateNotification(withoutMarkdown);
    EXPECT_EQ(Row(0)->Body(), "**second** text") << "an update without markdown keeps the row's text";
}

TEST(MarkdownDocumentTest, HtmlStaysTextAndNoImageIsFetched)
{
    const QString local = QDir(CorvaneTest::HomeDir()).filePath("picture.png");
    // The picture really exists, so an invalid resource at the end means that the document
    // declined to load it, not that the file was absent.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(local));
    const QString markdown = "**bold** <b>tag</b> <img src=\"https://tracker.example/p.png\"> "
                             "![remote](https://tracker.example/q.png) ![local](file://" + local + ")";
    Corvane::MarkdownDocument document(markdown);
    const QString text = document.toPlainText();
    EXPECT_TRUE(text.contains("bold"));
    // The asterisks are gone because they were taken as formatting, while the HTML tags must
    // survive as visible text.
    EXPECT_FALSE(text.contains("**"));
    EXPECT_TRUE(text.contains("<b>tag</b>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<img")) << text.toStdString();
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl("https://tracker.example/q.png")).isValid());
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl::fromLocalFile(local)).isValid());
}

} // namespace

