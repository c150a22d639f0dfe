#pragma once

// Replies kept both as read into the envelope and as the JSON they came in. The typed records
// read an absent list and an empty one alike; an operation that must tell them apart (a list the
// service always sends when it answers at all) selects on the typed replies and asks the raw one.
//
//     const auto raw = co_await Gql::Batch<Json::Value>(clientId, operation);
//     const Gql::RawReplies replies(raw);
//     const auto& reply = Gql::FirstReplyWith(replies.Typed(), &GplData::Data::Game);
//     if (!replies.Member(reply, {"game", "tags"}).is_array()) ...

#include "GplData/GplResponse.h"
#include "Json/Json.h"

#include <QList>

#include <initializer_list>

namespace CorvaneApi::Gql {

class RawReplies {
public:
    // Reads every reply into its envelope; a reply of another shape fails with Json::JsonError.
    explicit RawReplies(QList<Json::Value> raw);

    const QList<GplData::GplResponse>& Typed() const { return typed_; }

    // The member at `path` below "data" of the raw form of `reply` (one of Typed()), or a null
    // value when a step of the path is absent or not an object.
    const Json::Value& Member(const GplData::GplResponse& reply, std::initializer_list<const char*> path) const;

private:
    QList<Json::Value> raw_;
    QList<GplData::GplResponse> typed_;
};

} // namespace CorvaneApi::Gql
