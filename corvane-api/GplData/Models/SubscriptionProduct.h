#pragma once

#include "GplData/Models/Emote.h"
#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

struct PriceInfo {
    QString Currency;
    qint64 Exponent = 0;
    qint64 Total = 0;
    QString Description;
    qint64 Price = 0;
    bool IsTaxInclusive = false;
    QString Id;
    qint64 Tax = 0;
    QString Typename;
};
CV_JSON_TABLE(PriceInfo, CV_FIELD(Currency, "currency"), CV_FIELD(Exponent, "exponent"), CV_FIELD(Total, "total"),
              CV_FIELD(Description, "description"), CV_FIELD(Price, "price"),
              CV_FIELD(IsTaxInclusive, "isTaxInclusive"), CV_FIELD(Id, "id"), CV_FIELD(Tax, "tax"),
              CV_FIELD(Typename, "__typename"))

struct Interval {
    QString Unit;
    QString Typename;
};
CV_JSON_TABLE(Interval, CV_FIELD(Unit, "unit"), CV_FIELD(Typename, "__typename"))

// What the viewer may do with a subscription offer.
struct Self {
    bool CanGiftInChannel = false;
    Json::Value Promotion;
    Json::Value PaidUpgradePromotion;
    QString Typename;
};
CV_JSON_TABLE(Self, CV_FIELD(CanGiftInChannel, "canGiftInChannel"), CV_FIELD(Promotion, "promotion"),
              CV_FIELD(PaidUpgradePromotion, "paidUpgradePromotion"), CV_FIELD(Typename, "__typename"))

// One of a channel's subscription offers.
struct SubscriptionProduct {
    QString Id;
    QString Price;
    std::shared_ptr<Models::PriceInfo> PriceInfo;
    QString Url;
    QString EmoteSetId;
    QString DisplayName;
    QString Name;
    qint32 Tier = 0;
    bool HasAdFree = false;
    QList<Emote> Emotes;
    std::shared_ptr<Models::Interval> Interval;
    Json::Value Promotion;
    std::shared_ptr<Models::Self> Self;
    Json::Value GiftPromotion;
    QString Typename;
};
CV_JSON_TABLE(SubscriptionProduct, CV_FIELD(Id, "id"), CV_FIELD(Price, "price"), CV_FIELD(PriceInfo, "priceInfo"),
              CV_FIELD(Url, "url"), CV_FIELD(EmoteSetId, "emoteSetID"), CV_FIELD(DisplayName, "displayName"),
              CV_FIELD(Name, "name"), CV_FIELD(Tier, "tier"), CV_FIELD(HasAdFree, "hasAdFree"),
              CV_FIELD(Emotes, "emotes"), CV_FIELD(Interval, "interval"), CV_FIELD(Promotion, "promotion"),
              CV_FIELD(Self, "self"), CV_FIELD(GiftPromotion, "giftPromotion"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
