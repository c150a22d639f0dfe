#pragma once

#include "Data/ChatItemsModel.h"

#include <QVariant>

#include <optional>

namespace Corvane {

// The item templates of the live chat list.
enum class ChatTemplateKind {
    ChatTemplate,
    NoticeTemplate,
    UserNoticeTemplate,
};

// Picks the template of a chat list entry from its kind.
namespace ChatSelector {

// A chat line gets ChatTemplate, a user notice UserNoticeTemplate and a text NoticeTemplate;
// a null line or notice gets none.
std::optional<ChatTemplateKind> SelectTemplateCore(const ChatItem& item);

// The same for an entry held in a QVariant (a model's ItemRole, a list's ItemPtr): a null or
// empty value gets none; anything that is neither a chat line nor a user notice is shown as a
// notice.
std::optional<ChatTemplateKind> SelectTemplateCore(const QVariant& item);

} // namespace ChatSelector

} // namespace Corvane
