/*
 * The chatters reply of a channel: a total and the login names grouped by role, read through two
 * JSON tables that map the service's keys to the members.
 */
#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::GplData {

// Login names in a channel's chat by role.
struct Chatters {
    QList<QString> Broadcaster;
    QList<QString> Vips;
    QList<QString> Moderators;
    QList<QString> Staff;
    QList<QString> Admins;
    QList<QString> GlobalMods;
    QList<QString> Viewers;
};
CV_JSON_TABLE(Chatters, CV_FIELD(Broadcaster, "broadcaster"), CV_FIELD(Vips, "vips"),
              CV_FIELD(Moderators, "moderators"), CV_FIELD(Staff, "staff"), CV_FIELD(Admins, "admins"),
              CV_FIELD(GlobalMods, "global_mods"), CV_FIELD(Viewers, "viewers"))

// The chat service's chatters list of a channel.
struct ChattersResponse {
    Json::Value Links;
    // Not optional, so a 0 does not show whether a count was sent.
    qint64 ChatterCount = 0;
    // The type is written with its namespace because the member has the same name. Check for null
    // before reading the roles.
    std::shared_ptr<GplData::Chatters> Chatters;
};
CV_JSON_TABLE(ChattersResponse, CV_FIELD(Links, "_links"), CV_FIELD(ChatterCount, "chatter_count"),
              CV_FIELD(Chatters, "chatters"))

} // namespace CorvaneApi::GplData
