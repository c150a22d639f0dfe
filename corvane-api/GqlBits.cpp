/*
 * Each lookup here posts one persisted query outside an array and hands back the config pointer
 * out of the single reply.
 */
#include "GqlBits.h"

#include "Gql.h"

namespace CorvaneApi::Gql::Bits {

using GplData::Models::CheerConfig;
using Reply = GplData::Data;

QCoro::Task<std::shared_ptr<CheerConfig>> GetBitsConfigContextGlobal(QString clientId)
{
    const auto operation =
        PersistedQuery("BitsConfigContext_Global", "6a265b86f3be1c8d11bdcf32c183e106028c6171e985cc2584d15f7840f5fee6");
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    // Lookup rather than Require lets a null config through as a plain null; missing data, or a
    // null beside service errors, still fails with GqlError.
    co_return Lookup(reply, &Reply::CheerConfig);
}

QCoro::Task<std::shared_ptr<CheerConfig>> GetBitsConfigContextChannel(QString channelLogin, QString clientId)
{
    const auto operation =
        PersistedQuery("BitsConfigContext_Channel", "88e9bced4d95b65e2d22350f1bcee31fe0aaefbdfbf4776c5ab416e45d1017cb",
                       Object({{"login", channelLogin}}));
    const GplData::GplResponse reply = co_await Single(std::move(clientId), operation);
    co_return Lookup(reply, &Reply::CheerConfig);
}

} // namespace CorvaneApi::Gql::Bits
