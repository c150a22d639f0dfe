// Reading one page of the browse page's live streams (100 edges) and mapping it into view
// records, beside a bare parse of the same bytes. The mapping should cost no more than twice the
// bare parse.

#include "Data/TwitchStream.h"
#include "GplData/GplResponse.h"
#include "GplData/Models/RootNodeParse.h"
#include "Json/Json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace Json = CorvaneApi::Json;
namespace GplData = CorvaneApi::GplData;

// A browse-page reply of 100 live streams as the service sends it: each edge with its cursor and
// tracking id, each stream with broadcaster, broadcast settings, category, tags and preview.
// Built from a fixed seed, so every run measures the same bytes.
std::string DirectoryReply(int count)
{
    using Json = nlohmann::ordered_json;
    std::uint32_t seed = 20240611;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    static const char* games[] = {"Just Chatting", "League of Legends", "Grand Theft Auto V", "VALORANT",
                                  "Counter-Strike", "Minecraft", "Fortnite", "Dota 2"};
    static const char* tagNames[] = {"English", "Competitive", "Chill", "Family Friendly", "Speedrun",
                                     "Esports", "Roleplay", "Variety", "Español", "Deutsch"};
    Json edges = Json::array();
    for (int i = 0; i < count; ++i) {
        const std::string login = "streamer_" + std::to_string(next() % 1000000);
        const std::string userId = std::to_string(100000000 + next() % 900000000);
        const int game = static_cast<int>(next() % std::size(games));
        Json tags = Json::array();
        const int tagCount = 2 + static_cast<int>(next() % 4);
        for (int t = 0; t < tagCount; ++t) {
            const int tag = static_cast<int>(next() % std::size(tagNames));
            tags.push_back({{"id", "6ea6bca4-4712-4ab9-a906-e3336a9d8" + std::to_string(100 + tag)},
                            {"isLanguageTag", tag >= 8 || tag == 0},
                            {"localizedName", tagNames[tag]},
                            {"tagName", tagNames[tag]},
                            {"scope", "ALL"},
                            {"__typename", "Tag"}});
        }
        Json node = {
            {"id", std::to_string(40000000000ULL + next())},
            {"title", "Day " + std::to_string(next() % 400) + " of the grind | !socials !discord | " + games[game]},
            {"viewersCount", static_cast<int>(next() % 200000)},
            {"previewImageURL", "https://static-cdn.jtvnw.net/previews-ttv/live_user_" + login + "-440x248.jpg"},
            {"type", "live"},
            {"createdAt", "2024-06-11T0" + std::to_string(next() % 10) + ":15:42Z"},
            {"broadcaster",
             {{"id", userId},
              {"login", login},
              {"displayName", "Streamer_" + login.substr(9)},
              {"profileImageURL", "https://static-cdn.jtvnw.net/jtv_user_pictures/" + userId +
                                      "-profile_image-50x50.png"},
              {"broadcastSettings", {{"id", userId}, {"title", "settings title"}, {"__typename", "BroadcastSettings"}}},
              {"__typename", "User"}}},
            {"game",
             {{"id", std::to_string(509658 + game)},
              {"name", games[game]},
              {"displayName", games[game]},
              {"boxArtURL", std::string("https://static-cdn.jtvnw.net/ttv-boxart/") + std::to_string(509658 + game) +
                                "-40x56.jpg"},
              {"__typename", "Game"}}},
            {"tags", tags},
            {"__typename", "Stream"}};
        edges.push_back({{"cursor", "eyJzIjo" + std::to_string(next()) + "fQ=="},
                         {"node", node},
                         {"trackingID", "b7d4c2a0-" + std::to_string(next())},
                         {"__typename", "StreamEdge"}});
    }
    Json reply = {{"data",
                   {{"streams",
                     {{"edges", edges},
                      {"pageInfo", {{"hasNextPage", true}, {"__typename", "PageInfo"}}},
                      {"__typename", "StreamConnection"}}}}},
                  {"extensions", {{"durationMilliseconds", 57}, {"operationName", "BrowsePage_Popular"}}}};
    return reply.dump();
}

// The shared machine makes single runs noisy; the fastest of the repetitions is the steadiest
// figure (run with --benchmark_repetitions=N).
double Fastest(const std::vector<double>& runs)
{
    return *std::min_element(runs.begin(), runs.end());
}

const std::string& Reply()
{
    static const std::string bytes = DirectoryReply(100);
    return bytes;
}

void BM_BareParse(benchmark::State& state)
{
    const std::string& bytes = Reply();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BareParse)->ComputeStatistics("min", Fastest);

void BM_BareParseOrdered(benchmark::State& state)
{
    const std::string& bytes = Reply();
    for (auto _ : state) {
        auto value = nlohmann::ordered_json::parse(bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BareParseOrdered)->ComputeStatistics("min", Fastest);

// What a browse-page operation does with the reply: read the envelope, then turn every edge's
// node into a TwitchStream.
void BM_ReadAndMap(benchmark::State& state)
{
    const std::string& bytes = Reply();
    for (auto _ : state) {
        const auto reply = Json::Parse<GplData::GplResponse>(bytes);
        auto streams = GplData::Models::RootNode_ParseAll<CorvaneApi::Data::TwitchStream>(reply.Data->Streams->Edges);
        if (streams.size() != 100)
            state.SkipWithError("the reply did not map into 100 streams");
        benchmark::DoNotOptimize(streams);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadAndMap)->ComputeStatistics("min", Fastest);

// The stages of BM_ReadAndMap on their own: the text into a JSON value, the value into the
// envelope, the envelope's nodes into view records.
void BM_StageParseText(benchmark::State& state)
{
    const std::string& bytes = Reply();
    for (auto _ : state) {
        auto value = Json::ParseText(bytes);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_StageParseText)->ComputeStatistics("min", Fastest);

void BM_StageReadEnvelope(benchmark::State& state)
{
    const Json::Value value = Json::ParseText(Reply());
    for (auto _ : state) {
        auto reply = Json::FromJson<GplData::GplResponse>(value);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_StageReadEnvelope)->ComputeStatistics("min", Fastest);

void BM_StageMapNodes(benchmark::State& state)
{
    const auto reply = Json::Parse<GplData::GplResponse>(Reply());
    for (auto _ : state) {
        auto streams = GplData::Models::RootNode_ParseAll<CorvaneApi::Data::TwitchStream>(reply.Data->Streams->Edges);
        benchmark::DoNotOptimize(streams);
    }
}
BENCHMARK(BM_StageMapNodes)->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();
