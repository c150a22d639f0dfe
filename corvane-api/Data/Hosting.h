#pragma once

#include "Json/Json.h"

#include <QList>
#include <QString>

namespace CorvaneApi::Data {

// A followed channel that hosts another channel's stream: the item shows the hosted stream, and
// opening it plays the hosting channel.
struct Hosting {
    QString Id;
    QString Title;
    QString PreviewImage;
    QString Game;
    QList<QString> Tags;
    QString BroadcasterName;
    QString BroadcasterImage;
    QString BroadcasterNameId;
    qint64 ViewersCount = 0;
    QString Hoster;
};
CV_JSON_TABLE(Hosting, CV_FIELD(Id, "Id"), CV_FIELD(Title, "Title"), CV_FIELD(PreviewImage, "PreviewImage"),
              CV_FIELD(Game, "Game"), CV_FIELD(Tags, "Tags"), CV_FIELD(BroadcasterName, "BroadcasterName"),
              CV_FIELD(BroadcasterImage, "BroadcasterImage"), CV_FIELD(BroadcasterNameId, "BroadcasterNameId"),
              CV_FIELD(ViewersCount, "ViewersCount"), CV_FIELD(Hoster, "Hoster"))

} // namespace CorvaneApi::Data
