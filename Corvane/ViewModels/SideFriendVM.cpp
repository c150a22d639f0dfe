/*
 * Derives a side-pane friend's status text and colour from the shared friend record on each call.
 * Nothing here watches that record, so whoever changes the presence must call UpdateBindings
 * afterwards for views to read it again.
 */
#include "SideFriendVM.h"

namespace Corvane {

SideFriendVM::SideFriendVM(std::shared_ptr<CorvaneApi::GplData::FriendNode> data, QObject* parent)
    : QObject(parent), Data(std::move(data))
{
}

QString SideFriendVM::Availability() const
{
    if (!Data)
        return {};
    const auto& activity = Data->Activity;
    // An activity without a user still gives "watching " with no name after it.
    if (activity && Data->Availability.toLower() != QLatin1String("offline"))
        return QStringLiteral("watching ") + (activity->User ? activity->User->DisplayName : QString());
    return Data->Availability;
}

QColor SideFriendVM::StatusColor() const
{
    // Only the availability decides the colour, so an away friend who is watching something stays
    // orange; no record gives gray.
    const QString availability = Data ? Data->Availability.toLower() : QString();
    if (availability == QLatin1String("online"))
        return QColor(QStringLiteral("greenyellow"));
    if (availability == QLatin1String("away"))
        return QColor(QStringLiteral("darkorange"));
    return QColor(QStringLiteral("gray"));
}

void SideFriendVM::UpdateBindings()
{
    emit PropertyChanged(QStringLiteral("StatusColor"));
    emit PropertyChanged(QStringLiteral("Availability"));
}

} // namespace Corvane
