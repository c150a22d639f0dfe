#include "ViewModels/NotificationVM.h"

#include "ApiHelpers.h"
#include "GqlNotifications.h"

namespace Corvane {

QString NotificationVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString NotificationVM::Body() const
{
    return Data ? Data->Body : QString();
}

bool NotificationVM::Unread() const
{
    return Data && !Data->IsRead;
}

QString NotificationVM::Time() const
{
    if (!Data || !Data->CreatedAt.isValid())
        return {};
    // Qt names the day period in English whatever the user's locale, as the list shows it.
    return Data->CreatedAt.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
}

QString NotificationVM::Thumbnail() const
{
    return Data && !Data->ThumbnailUrl.isEmpty() ? Data->ThumbnailUrl : DefaultThumbnail;
}

void NotificationVM::NotifyChange()
{
    NotifyPropertyChanged(QStringLiteral("Unread"));
    NotifyPropertyChanged(QStringLiteral("Body"));
}

QCoro::Task<> NotificationVM::RemoveBtn_Click()
{
    if (!Data)
        co_return;
    const QString id = Data->Id;
    try {
        co_await CorvaneApi::Gql::Notifications::DeleteNotification(
            Shared::ApiHelpers::ClientID().value_or(QString()), id);
    } catch (const std::exception&) {
        // The row stays; the service's deletion event is what removes it.
    }
}

} // namespace Corvane
