#pragma once

#include "Json/Json.h"

#include <QString>
#include <QUrl>

namespace CorvaneApi::Badges::v1 {

// One version of a chat badge: its pictures at three scales and its texts.
struct Badge {
    QUrl ImageUrl1X;
    QUrl ImageUrl2X;
    QUrl ImageUrl4X;
    QString Description;
    QString Title;
    Json::Value ClickAction;
    QString ClickUrl;
};
CV_JSON_TABLE(Badge, CV_FIELD(ImageUrl1X, "image_url_1x"), CV_FIELD(ImageUrl2X, "image_url_2x"),
              CV_FIELD(ImageUrl4X, "image_url_4x"), CV_FIELD(Description, "description"), CV_FIELD(Title, "title"),
              CV_FIELD(ClickAction, "click_action"), CV_FIELD(ClickUrl, "click_url"))

} // namespace CorvaneApi::Badges::v1
