#pragma once

#include "Json/Json.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace CorvaneApi::napis::Models {

struct PreviewData;

// One storyboard of a recorded video: sprite sheets of Rows x Cols cells of Width x Height
// pixels, one cell for every Interval seconds of video, Count cells in all.
struct SeekPreview {
    qint64 Count = 0;
    qint64 Width = 0;
    qint64 Rows = 0;
    QList<QString> Images;
    qint64 Interval = 0;
    QString Quality;
    qint64 Cols = 0;
    qint64 Height = 0;

    // The storyboards listed by the document at `url` (a JSON array); transport and reading
    // failures propagate.
    static QCoro::Task<QList<SeekPreview>> GetSeeks(QString url);

    // `url` up to and including its last "/": the folder the sheet images are named under.
    static QString GetServer(const QString& url);

    // The sheet and cell showing `time` seconds, from the storyboard with the largest cells when
    // `highQuality`, else the one with the smallest. No preview when `ls` is empty, when the
    // storyboard's interval or layout is empty, or when the time lies beyond its sheets.
    static std::optional<PreviewData> GetPreview(double time, const QList<SeekPreview>& ls, const QString& seekUrl,
                                                 bool highQuality);
};
CV_JSON_TABLE(SeekPreview, CV_FIELD(Count, "count"), CV_FIELD(Width, "width"), CV_FIELD(Rows, "rows"),
              CV_FIELD(Images, "images"), CV_FIELD(Interval, "interval"), CV_FIELD(Quality, "quality"),
              CV_FIELD(Cols, "cols"), CV_FIELD(Height, "height"))

// Where to find the preview of one moment: the sheet's address and the top-left corner of the
// cell within the sheet, in pixels.
struct PreviewData {
    QString Url;
    QPointF Position;
    SeekPreview Data;
};

} // namespace CorvaneApi::napis::Models
