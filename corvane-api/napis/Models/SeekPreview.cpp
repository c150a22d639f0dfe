#include "napis/Models/SeekPreview.h"

#include "HttpHelper.h"

#include <cmath>

namespace CorvaneApi::napis::Models {
namespace {

// The storyboard whose cells are tallest (high quality) or smallest; among equal heights the
// first listed wins for high quality and the last for low.
const SeekPreview& Choose(const QList<SeekPreview>& ls, bool highQuality)
{
    const SeekPreview* chosen = &ls.front();
    for (const auto& candidate : ls) {
        if (highQuality ? candidate.Height > chosen->Height : candidate.Height <= chosen->Height)
            chosen = &candidate;
    }
    return *chosen;
}

} // namespace

QCoro::Task<QList<SeekPreview>> SeekPreview::GetSeeks(QString url)
{
    const QString document = co_await HttpHelper::GetStringAsync(url);
    co_return Json::Parse<QList<SeekPreview>>(document.toStdString());
}

QString SeekPreview::GetServer(const QString& url)
{
    return url.left(url.lastIndexOf(u'/') + 1);
}

std::optional<PreviewData> SeekPreview::GetPreview(double time, const QList<SeekPreview>& ls, const QString& seekUrl,
                                                   bool highQuality)
{
    if (ls.isEmpty())
        return std::nullopt;
    const SeekPreview& board = Choose(ls, highQuality);
    qint64 perSheet = 0;
    if (board.Interval <= 0 || board.Rows <= 0 || board.Cols <= 0
        || __builtin_mul_overflow(board.Rows, board.Cols, &perSheet))
        return std::nullopt;

    const double frames = std::trunc(time / static_cast<double>(board.Interval));
    // Also rejects NaN; the upper bound keeps the conversion below defined.
    if (!(frames >= 0) || frames > 9.0e18)
        return std::nullopt;
    // Whole-number cell arithmetic: a fraction of a sheet turned back into a row and a column
    // can round to the column past the sheet's right edge.
    const auto frame = static_cast<qint64>(frames);
    const qint64 sheet = frame / perSheet;
    if (sheet >= board.Images.size())
        return std::nullopt;
    const qint64 cell = frame % perSheet;
    const qint64 row = cell / board.Cols;
    const qint64 column = cell % board.Cols;

    PreviewData preview;
    preview.Url = GetServer(seekUrl) + board.Images.at(static_cast<qsizetype>(sheet));
    preview.Position = QPointF(static_cast<double>(column) * static_cast<double>(board.Width),
                               static_cast<double>(row) * static_cast<double>(board.Height));
    preview.Data = board;
    return preview;
}

} // namespace CorvaneApi::napis::Models
