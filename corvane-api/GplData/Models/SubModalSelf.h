#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

struct Gifter {
    qint64 Id = 0;
    QString Login;
    QString DisplayName;
    QString Typename;
};
CV_JSON_TABLE(Gifter, CV_FIELD(Id, "id"), CV_FIELD(Login, "login"), CV_FIELD(DisplayName, "displayName"),
              CV_FIELD(Typename, "__typename"))

struct Gift {
    std::shared_ptr<Models::Gifter> Gifter;
    bool IsGift = false;
    QString Typename;
};
CV_JSON_TABLE(Gift, CV_FIELD(Gifter, "gifter"), CV_FIELD(IsGift, "isGift"), CV_FIELD(Typename, "__typename"))

struct SubscriptionBenefit {
    qint64 Id = 0;
    QDateTime EndsAt;
    QString Platform;
    std::shared_ptr<Models::Gift> Gift;
    bool IsDnRd = false;
    bool IsExtended = false;
    Json::Value PendingSubscription;
    bool PurchasedWithPrime = false;
    Json::Value RenewsAt;
    qint32 Tier = 0;
    QString Typename;
};
CV_JSON_TABLE(SubscriptionBenefit, CV_FIELD(Id, "id"), CV_FIELD(EndsAt, "endsAt"), CV_FIELD(Platform, "platform"),
              CV_FIELD(Gift, "gift"), CV_FIELD(IsDnRd, "isDNRd"), CV_FIELD(IsExtended, "isExtended"),
              CV_FIELD(PendingSubscription, "pendingSubscription"), CV_FIELD(PurchasedWithPrime, "purchasedWithPrime"),
              CV_FIELD(RenewsAt, "renewsAt"), CV_FIELD(Tier, "tier"), CV_FIELD(Typename, "__typename"))

struct PrimeSubCreditBenefit {
    Json::Value RenewalDate;
    QString Typename;
};
CV_JSON_TABLE(PrimeSubCreditBenefit, CV_FIELD(RenewalDate, "renewalDate"), CV_FIELD(Typename, "__typename"))

struct Tenure {
    qint64 DaysRemaining = 0;
    qint64 Months = 0;
    QString Typename;
};
CV_JSON_TABLE(Tenure, CV_FIELD(DaysRemaining, "daysRemaining"), CV_FIELD(Months, "months"),
              CV_FIELD(Typename, "__typename"))

// The viewer's subscription state in a channel: the subscription reply's user "self".
struct SubModalSelf {
    bool CanPrimeSubscribe = false;
    std::shared_ptr<Models::PrimeSubCreditBenefit> PrimeSubCreditBenefit;
    qint64 SubscriptionGiftCount = 0;
    std::shared_ptr<Models::SubscriptionBenefit> SubscriptionBenefit;
    std::shared_ptr<Tenure> CumulativeTenure;
    std::shared_ptr<Tenure> StreakTenure;
    QString Typename;
};
CV_JSON_TABLE(SubModalSelf, CV_FIELD(CanPrimeSubscribe, "canPrimeSubscribe"),
              CV_FIELD(PrimeSubCreditBenefit, "primeSubCreditBenefit"),
              CV_FIELD(SubscriptionGiftCount, "subscriptionGiftCount"),
              CV_FIELD(SubscriptionBenefit, "subscriptionBenefit"), CV_FIELD(CumulativeTenure, "cumulativeTenure"),
              CV_FIELD(StreakTenure, "streakTenure"), CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
