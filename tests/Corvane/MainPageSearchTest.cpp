/*
 * Types two texts into the page's search box and checks that a late reply to the first cannot
 * replace the suggestions of the second. SuggestionService stands in for the search endpoint,
 * records each query and withholds the answer to "slow". It is created before the page, so the
 * address override is in place by the time a search is sent.
 */
#include "MainPageBench.h"

#include "Config/AppConfig.h"
#include "FakeHttpServer.h"
#include "UserControls/SearchBox.h"
#include "ViewModels/SearchSuggestionVM.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::WaitUntil;
using json = nlohmann::ordered_json;

// The suggestion service: one suggestion per request, the typed text followed by " result";
// the answer to "slow" is held back until the test releases it.
class SuggestionService {
public:
    SuggestionService()
    {
        server.Route("POST", "/gql", [this](const CorvaneFakes::RecordedRequest& request) {
            // The request body is an array of operations, and the first one carries the query.
            const json operation = json::parse(request.body.toStdString()).at(0);
            const std::string text = operation.at("variables").at("queryFragment");
            // Recorded before the answer is built, so a query whose reply is still held counts as
            // received.
            fragments << QString::fromStdString(text);
            const json reply = json::array({ { { "data",
                { { "searchSuggestions",
                    { { "edges", { { { "node", { { "id", "s" }, { "text", text + " result" }, { "content", nullptr },
                                                   { "__typename", "SearchSuggestion" } } } } } } } } } } } });
            FakeResponse answer = FakeResponse::Json(QByteArray::fromStdString(reply.dump()));
            return text == "slow" ? answer.Held() : answer;
        });
        Corvane::Shared::AppConfig::Override(
            { { "service", { { "gql", server.BaseUrl().toString().toStdString() + "/gql" } } } });
    }

    FakeHttpServer server;
    QStringList fragments;
};

QStringList Shown(const Corvane::SearchBox& box)
{
    QStringList texts;
    for (const QVariant& item : box.ItemsSource()) {
        const auto suggestion = std::dynamic_pointer_cast<Corvane::SearchSuggestionVM>(item.value<Corvane::ItemPtr>());
        // An item of another type, or one without data, shows as "?", so it fails the comparison
        // instead of crashing the test.
        texts << (suggestion && suggestion->Data ? suggestion->Data->Text : QStringLiteral("?"));
    }
    return texts;
}

TEST(MainPageSearchTest, SuggestionsOfTheTrimmedTextAndOnlyOfTheNewestOne)
{
    MainPageBench bench;
    SuggestionService service;
    auto page = bench.NewPage();
    auto* box = page->findChild<Corvane::SearchBox*>(QStringLiteral("SB"));

    box->SetText(QStringLiteral("slow"));
    // Makes sure the first query has reached the server and is pending before the text changes.
    // Without this wait there might be no older reply to arrive late.
    ASSERT_TRUE(WaitUntil([&] { return service.server.HeldCount() == 1; }, 5000));
    box->SetText(QStringLiteral("  fast "));
    ASSERT_TRUE(WaitUntil([&] { return Shown(*box) == QStringList { "fast result" }; }, 5000));
    EXPECT_EQ(service.fragments, (QStringList { "slow", "fast" }));

    service.server.ReleaseHeld();
    ASSERT_TRUE(service.server.WaitForRequests(2));
    // The condition is never true, so this is a plain pause of 300 ms that gives the released
    // reply time to do harm before the list is read again.
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Shown(*box), QStringList { "fast result" }) << "the older reply came last and was dropped";
}

} // namespace
