/*
 * Splits a panel into an outer record and a nested record of its content, each with its own key
 * table.
 */
#pragma once

#include "Json/Json.h"

#include <QString>

#include <memory>

namespace CorvaneApi::napis::Models {

// A channel panel in the service's older REST form; its members are named like their keys.
struct ChannelPanel {
    struct PanelData {
        QString link;
        QString image;
        QString title;
        QString description;
    };

    qint32 _id = 0;
    qint32 display_order = 0;
    QString kind;
    QString html_description;
    qint32 user_id = 0;
    QString channel;
    // Null until set, so test it before reading the link, image, title or description.
    std::shared_ptr<PanelData> data;
};
// The qualified name is needed because the table stands outside ChannelPanel.
CV_JSON_TABLE(ChannelPanel::PanelData, CV_FIELD(link, "link"), CV_FIELD(image, "image"), CV_FIELD(title, "title"),
              CV_FIELD(description, "description"))
CV_JSON_TABLE(ChannelPanel, CV_FIELD(_id, "_id"), CV_FIELD(display_order, "display_order"), CV_FIELD(kind, "kind"),
              CV_FIELD(html_description, "html_description"), CV_FIELD(user_id, "user_id"),
              CV_FIELD(channel, "channel"), CV_FIELD(data, "data"))

} // namespace CorvaneApi::napis::Models
