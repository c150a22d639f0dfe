/*
 * Maps one chat badge between JSON and a plain record of strings, through a table that pairs each
 * member with its key.
 */
#pragma once

#include "Json/Json.h"

namespace CorvaneApi::GplData::Models {

// A chat badge of one version.
struct GqlBadge {
    QString Id;
    QString SetId;
    // Kept as text, so a version need not be a number.
    QString Version;
    QString Title;
    QString Image1X;
    QString Image2X;
    QString Image4X;
    QString ClickAction;
    QString ClickUrl;
    QString Typename;
};
// The casing of the keys is irregular ("setID" and "clickURL", but "image1x"), so copy a key
// exactly rather than deriving it from the member name.
CV_JSON_TABLE(GqlBadge, CV_FIELD(Id, "id"), CV_FIELD(SetId, "setID"), CV_FIELD(Version, "version"),
              CV_FIELD(Title, "title"), CV_FIELD(Image1X, "image1x"), CV_FIELD(Image2X, "image2x"),
              CV_FIELD(Image4X, "image4x"), CV_FIELD(ClickAction, "clickAction"), CV_FIELD(ClickUrl, "clickURL"),
              CV_FIELD(Typename, "__typename"))

} // namespace CorvaneApi::GplData::Models
