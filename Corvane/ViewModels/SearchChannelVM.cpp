/*
 * Sorts a found channel by its stream: exactly "rerun" is a rerun, any other type counts as live,
 * and without a stream both answers are false. HasGame holds for reruns as well.
 */
#include "ViewModels/SearchChannelVM.h"

namespace Corvane {

namespace {

const QString Rerun = QStringLiteral("rerun");

} // namespace

QString SearchChannelVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

bool SearchChannelVM::IsLive() const
{
    return Data && Data->Stream && Data->Stream->Type != Rerun;
}

bool SearchChannelVM::IsRerun() const
{
    return Data && Data->Stream && Data->Stream->Type == Rerun;
}

bool SearchChannelVM::HasGame() const
{
    return Data && Data->Stream && Data->Stream->Game;
}

} // namespace Corvane
