/*
 * Maps an entry of the chat list to its template through two overloads that keep no state. The
 * QVariant one unwraps its value, passing a ChatItem to the other overload and object pointers to
 * OfObject. On each path a null entry gets no template, and what is neither a chat line nor a user
 * notice falls back to the notice template.
 */
#include "Selectors/ChatSelector.h"

namespace Corvane::ChatSelector {

namespace {

std::optional<ChatTemplateKind> OfObject(const QObject* object)
{
    if (!object)
        return std::nullopt;
    if (qobject_cast<const ChatMessageVM*>(object))
        return ChatTemplateKind::ChatTemplate;
    if (qobject_cast<const UserNoticeVM*>(object))
        return ChatTemplateKind::UserNoticeTemplate;
    return ChatTemplateKind::NoticeTemplate;
}

} // namespace

std::optional<ChatTemplateKind> SelectTemplateCore(const ChatItem& item)
{
    // A null pointer still counts as the held alternative, so it is tested here and doesn't fall
    // through to the notice.
    if (const auto* line = std::get_if<std::shared_ptr<ChatMessageVM>>(&item))
        return *line ? std::optional(ChatTemplateKind::ChatTemplate) : std::nullopt;
    if (const auto* notice = std::get_if<std::shared_ptr<UserNoticeVM>>(&item))
        return *notice ? std::optional(ChatTemplateKind::UserNoticeTemplate) : std::nullopt;
    return ChatTemplateKind::NoticeTemplate;
}

std::optional<ChatTemplateKind> SelectTemplateCore(const QVariant& item)
{
    if (!item.isValid() || item.isNull())
        return std::nullopt;
    if (item.metaType() == QMetaType::fromType<ChatItem>())
        return SelectTemplateCore(item.value<ChatItem>());
    if (item.metaType() == QMetaType::fromType<ItemPtr>())
        return OfObject(item.value<ItemPtr>().get());
    // The flag is set for a pointer to any class derived from QObject, so view models stored under
    // their own pointer type are recognised too.
    if (item.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return OfObject(item.value<QObject*>());
    return ChatTemplateKind::NoticeTemplate;
}

} // namespace Corvane::ChatSelector
