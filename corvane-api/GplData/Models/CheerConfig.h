/*
 * Models the cheer configuration in two branches: DisplayConfig lists the display choices, and
 * Groups holds the cheermotes with their tiers. An image address is built from a group's template,
 * so a cheermote has to be used together with the Group that contains it.
 */
#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// The colour of a cheer tier.
struct Color {
    qint64 Bits = 0;
    // Maps to the key "color"; the doubled name keeps the member distinct from the struct Color.
    QString ColorColor;
    QString Typename;
};
CV_JSON_TABLE(Color, CV_FIELD(Bits, "bits"), CV_FIELD(ColorColor, "color"), CV_FIELD(Typename, "__typename"))

struct TypeElement {
    // Animation and Extension are kept as a pair, so a file extension belongs to the animation
    // kind beside it.
    QString Animation;
    QString Extension;
    QString Typename;
};
CV_JSON_TABLE(TypeElement, CV_FIELD(Animation, "animation"), CV_FIELD(Extension, "extension"),
              CV_FIELD(Typename, "__typename"))

struct DisplayConfig {
    QList<QString> Backgrounds;
    QList<Models::Color> Colors;
    QList<QString> Order;
    QList<QString> Scales;
    QList<TypeElement> Types;
    QString Typename;
};
CV_JSON_TABLE(DisplayConfig, CV_FIELD(Backgrounds, "backgrounds"), CV_FIELD(Colors, "colors"), CV_FIELD(Order, "order"),
              CV_FIELD(Scales, "scales"), CV_FIELD(Types, "types"), CV_FIELD(Typename, "__typename"))

struct Tier {
    QString Id;
    // Color also has a Bits member, but no pointer links a tier to a colour; the number is the
    // field they share.
    qint64 Bits = 0;
    bool CanShowInBitsCard = false;
    Json::Value Typename;
};
CV_JSON_TABLE(Tier, CV_FIELD(Id, "id"), CV_FIELD(Bits, "bits"), CV_FIELD(CanShowInBitsCard, "canShowInBitsCard"),
              CV_FIELD(Typename, "__typename"))

// One cheermote.
struct CheerNode {
    QString Id;
    QString Prefix;
    // Type and Campaign stay raw JSON values, so their content must be checked before use.
    Json::Value Type;
    Json::Value Campaign;
    QList<Models::Tier> Tiers;
    Json::Value Typename;
};
CV_JSON_TABLE(CheerNode, CV_FIELD(Id, "id"), CV_FIELD(Prefix, "prefix"), CV_FIELD(Type, "type"),
              CV_FIELD(Campaign, "campaign"), CV_FIELD(Tiers, "tiers"), CV_FIELD(Typename, "__typename"))

struct Group {
    // The image address with the place holders PREFIX, BACKGROUND, ANIMATION, TIER, SCALE and
    // EXTENSION.
    QString TemplateUrl;
    // These cheermotes share the template above; they hold no address of their own, so a node
    // copied out of its group loses it.
    QList<CheerNode> Nodes;
    QString Typename;
};
CV_JSON_TABLE(Group, CV_FIELD(TemplateUrl, "templateURL"), CV_FIELD(Nodes, "nodes"), CV_FIELD(Typename, "__typename"))

// The global cheer configuration.
struct CheerConfig {
    // Null when not filled, whereas Groups is then merely empty; only the pointer needs a null
    // test.
    std::shared_ptr<Models::DisplayConfig> DisplayConfig;
    QList<Models::Group> Groups;
    QString Typename;
};
CV_JSON_TABLE(CheerConfig, CV_FIELD(DisplayConfig, "displayConfig"), CV_FIELD(Groups, "groups"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
