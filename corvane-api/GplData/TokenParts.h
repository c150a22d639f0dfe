#pragma once

// Parts of the decoded playback access token of a channel.

#include "Json/Json.h"

#include <QList>
#include <QString>

namespace CorvaneApi::GplData::Models {

struct Authorization {
    bool Forbidden = false;
    QString Reason;
};
CV_JSON_TABLE(Authorization, CV_FIELD(Forbidden, "forbidden"), CV_FIELD(Reason, "reason"))

struct Chansub {
    QList<Json::Value> RestrictedBitrates;
    qint64 ViewUntil = 0;
};
CV_JSON_TABLE(Chansub, CV_FIELD(RestrictedBitrates, "restricted_bitrates"), CV_FIELD(ViewUntil, "view_until"))

struct Private {
    bool AllowedToView = false;
};
CV_JSON_TABLE(Private, CV_FIELD(AllowedToView, "allowed_to_view"))

} // namespace CorvaneApi::GplData::Models
