#pragma once

#include "Json/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// Image addresses of one cheermote tier by scale.
struct Animated {
    QString The1;
    QString The2;
    QString The3;
    QString The4;
    QString The15;
};
CV_JSON_TABLE(Animated, CV_FIELD(The1, "1"), CV_FIELD(The2, "2"), CV_FIELD(The3, "3"), CV_FIELD(The4, "4"),
              CV_FIELD(The15, "1.5"))

// The images of one theme; animated and static images share one record.
struct Dark {
    std::shared_ptr<Models::Animated> Animated;
    std::shared_ptr<Models::Animated> Static;
};
CV_JSON_TABLE(Dark, CV_FIELD(Animated, "animated"), CV_FIELD(Static, "static"))

// The images of both themes; both use the record Dark.
struct Images {
    std::shared_ptr<Models::Dark> Dark;
    std::shared_ptr<Models::Dark> Light;
};
CV_JSON_TABLE(Images, CV_FIELD(Dark, "dark"), CV_FIELD(Light, "light"))

// One tier of a cheermote.
struct Tier {
    qint64 MinBits = 0;
    qint64 Id = 0;
    QString Color;
    std::shared_ptr<Models::Images> Images;
    bool CanCheer = false;
};
CV_JSON_TABLE(Tier, CV_FIELD(MinBits, "min_bits"), CV_FIELD(Id, "id"), CV_FIELD(Color, "color"),
              CV_FIELD(Images, "images"), CV_FIELD(CanCheer, "can_cheer"))

// One cheermote.
struct BitAction {
    QString Prefix;
    QList<QString> Scales;
    QList<std::shared_ptr<Tier>> Tiers;
    QList<QString> Backgrounds;
    QList<Json::Value> States;
    QString Type;
    QDateTime UpdatedAt;
    qint64 Priority = 0;
};
CV_JSON_TABLE(BitAction, CV_FIELD(Prefix, "prefix"), CV_FIELD(Scales, "scales"), CV_FIELD(Tiers, "tiers"),
              CV_FIELD(Backgrounds, "backgrounds"), CV_FIELD(States, "states"), CV_FIELD(Type, "type"),
              CV_FIELD(UpdatedAt, "updated_at"), CV_FIELD(Priority, "priority"))

// The cheer actions reply.
struct BitActions {
    QList<std::shared_ptr<BitAction>> Actions;
};
CV_JSON_TABLE(BitActions, CV_FIELD(Actions, "actions"))

} // namespace CorvaneApi::napis::Models
