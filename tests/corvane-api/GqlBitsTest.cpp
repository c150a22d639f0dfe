/*
 * Registers the global and the channel cheer configuration calls in the case table under their
 * names. Each coroutine awaits its call with the client id, then CheerConfigJson reduces the model
 * to the members a case compares.
 */
#include "GqlCases.h"

#include "GqlBits.h"

using namespace CorvaneApi;
using GqlCases::Arg;
using Json::Value;

namespace {

Value CheerConfigJson(const std::shared_ptr<GplData::Models::CheerConfig>& config)
{
    // A missing configuration becomes JSON null, which keeps it apart from a configuration whose
    // lists are empty.
    if (!config)
        return Value();
    Value colors = Value::array();
    // DisplayConfig may be null on its own: Colors then stays an empty array and the groups are
    // still written.
    if (config->DisplayConfig) {
        for (const auto& color : config->DisplayConfig->Colors)
            colors.push_back({{"Bits", color.Bits}, {"Color", color.ColorColor.toStdString()}});
    }
    Value groups = Value::array();
    for (const auto& group : config->Groups) {
        Value cheermotes = Value::array();
        for (const auto& node : group.Nodes) {
            Value tiers = Value::array();
            for (const auto& tier : node.Tiers)
                tiers.push_back(tier.Bits);
            cheermotes.push_back({{"Prefix", node.Prefix.toStdString()}, {"Tiers", tiers}});
        }
        groups.push_back({{"TemplateUrl", group.TemplateUrl.toStdString()}, {"Cheermotes", cheermotes}});
    }
    return {{"Colors", colors}, {"Groups", groups}};
}

const GqlCases::Register global("Bits.GetBitsConfigContextGlobal", [](Value, QString clientId) -> GqlCases::Result {
    co_return CheerConfigJson(co_await Gql::Bits::GetBitsConfigContextGlobal(clientId));
});

const GqlCases::Register channel("Bits.GetBitsConfigContextChannel", [](Value args, QString clientId) -> GqlCases::Result {
    co_return CheerConfigJson(co_await Gql::Bits::GetBitsConfigContextChannel(Arg<QString>(args, "channelLogin"), clientId));
});

} // namespace
