#pragma once

#include "GplData/Models/ClipNode.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

// The clip overlay's playable renditions.
namespace CorvaneApi::Gql::Clips {

// The renditions of the clip with the slug `slugId`, as the service lists them; fails when the
// service knows no such clip.
QCoro::Task<QList<GplData::Models::ClipQuality>> GetCipVideo(QString slugId, QString clientId);

} // namespace CorvaneApi::Gql::Clips
