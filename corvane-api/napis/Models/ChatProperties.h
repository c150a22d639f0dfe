#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// The automatic-moderation levels of a channel.
struct AutomodProperties {
    qint64 AggressiveChannelLevel = 0;
    qint64 IdentityChannelLevel = 0;
};
CV_JSON_TABLE(AutomodProperties, CV_FIELD(AggressiveChannelLevel, "aggressive_channel_level"),
              CV_FIELD(IdentityChannelLevel, "identity_channel_level"))

// A channel's chat properties; the chat client holds each received message ChatDelayDuration
// seconds when it is above 0.
struct ChatProperties {
    bool HideChatLinks = false;
    bool RequireVerifiedAccount = false;
    double ChatDelayDuration = 0;
    bool SubsOnly = false;
    QList<QString> ChatRules;
    std::shared_ptr<Models::AutomodProperties> AutomodProperties;
};
CV_JSON_TABLE(ChatProperties, CV_FIELD(HideChatLinks, "hide_chat_links"),
              CV_FIELD(RequireVerifiedAccount, "require_verified_account"),
              CV_FIELD(ChatDelayDuration, "chat_delay_duration"), CV_FIELD(SubsOnly, "subs_only"),
              CV_FIELD(ChatRules, "chat_rules"), CV_FIELD(AutomodProperties, "automod_properties"))

} // namespace CorvaneApi::napis::Models
