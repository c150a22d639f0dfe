#pragma once

// The small enums of the video-comment replies with their JSON texts. The reply records keep
// these values as strings; the tables serve callers that read or write such an enum directly
// (Json::FromJson / Json::ToJson, where std::optional<E> reads a JSON null as no value and
// writes no value as a JSON null). An unknown text or value fails with the fixed message
// "Cannot unmarshal type <Enum>" / "Cannot marshal type <Enum>".
//
// A date-time member reads ISO 8601 text and takes a text without an offset as UTC; every other
// text member keeps the text as received, however date-like. The JSON layer does this for every
// reply, so there is no separate settings object to pass.

#include "Json/Json.h"

namespace CorvaneApi::napis::Models {

enum class TypeEnum { User = 0 };
CV_JSON_ENUM(TypeEnum, "TypeEnum", CV_ENUM(TypeEnum::User, "user"))

enum class ContentType { Video = 0 };
CV_JSON_ENUM(ContentType, "ContentType", CV_ENUM(ContentType::Video, "video"))

enum class Id { Bits = 0, Moderator = 1, Partner = 2, Premium = 3, SubGifter = 4, Subscriber = 5, Turbo = 6 };
CV_JSON_ENUM(Id, "Id", CV_ENUM(Id::Bits, "bits"), CV_ENUM(Id::Moderator, "moderator"),
             CV_ENUM(Id::Partner, "partner"), CV_ENUM(Id::Premium, "premium"), CV_ENUM(Id::SubGifter, "sub-gifter"),
             CV_ENUM(Id::Subscriber, "subscriber"), CV_ENUM(Id::Turbo, "turbo"))

enum class Source { Chat = 0 };
CV_JSON_ENUM(Source, "Source", CV_ENUM(Source::Chat, "chat"))

enum class State { Published = 0 };
CV_JSON_ENUM(State, "State", CV_ENUM(State::Published, "published"))

} // namespace CorvaneApi::napis::Models
