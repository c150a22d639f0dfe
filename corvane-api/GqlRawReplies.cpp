/*
 * Holds raw replies and their typed readings in two lists of the same order, so a typed reply's
 * position leads to its raw form, whose members are then looked up key by key.
 */
#include "GqlRawReplies.h"

namespace CorvaneApi::Gql {

namespace {

const Json::Value& Null()
{
    static const Json::Value null;
    return null;
}

const Json::Value& Child(const Json::Value& holder, const char* key)
{
    if (!holder.is_object())
        return Null();
    const auto it = holder.find(key);
    return it == holder.end() ? Null() : *it;
}

} // namespace

RawReplies::RawReplies(QList<Json::Value> raw) : raw_(std::move(raw))
{
    typed_.reserve(raw_.size());
    for (const Json::Value& reply : raw_)
        typed_.push_back(Json::FromJson<GplData::GplResponse>(reply));
}

const Json::Value& RawReplies::Member(const GplData::GplResponse& reply, std::initializer_list<const char*> path) const
{
    // The address gives the index, so reply must be an element of typed_ itself, not a copy;
    // release builds usually drop the assertion.
    const qsizetype index = &reply - typed_.constData();
    Q_ASSERT(index >= 0 && index < typed_.size());
    const Json::Value* at = &Child(raw_[index], "data");
    for (const char* key : path)
        at = &Child(*at, key);
    return *at;
}

} // namespace CorvaneApi::Gql
