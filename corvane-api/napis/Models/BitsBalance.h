/*
 * Holds a user's bits totals in a flat record and ties each member to its JSON key.
 */
#pragma once

#include "Json/Json.h"

#include <QMap>
#include <QString>

namespace CorvaneApi::napis::Models {

// The signed-in user's bits.
struct BitsBalance {
    qint64 Balance = 0;
    // One flag for each text key; a QMap holds a key once and iterates in key order.
    QMap<QString, bool> Bundles;
    qint64 ChannelTotal = 0;
    qint64 InventoryLimit = 0;
    qint64 HighestEntitledBadge = 0;
    QString MostRecentPurchaseWebPlatform;
};
CV_JSON_TABLE(BitsBalance, CV_FIELD(Balance, "balance"), CV_FIELD(Bundles, "bundles"),
              CV_FIELD(ChannelTotal, "channel_total"), CV_FIELD(InventoryLimit, "inventory_limit"),
              CV_FIELD(HighestEntitledBadge, "highest_entitled_badge"),
              CV_FIELD(MostRecentPurchaseWebPlatform, "most_recent_purchase_web_platform"))

} // namespace CorvaneApi::napis::Models
