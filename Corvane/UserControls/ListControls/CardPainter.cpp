/*
 * Draws the building blocks of an item card onto a borrowed QPainter: highlight, images,
 * single-line texts, badges and captions. Colours come from the palette of the style option and
 * the base font is copied from it, so selection and hover state decide how a card looks. Text,
 * badge and caption drawing bracket their painter changes with save and restore, so one part does
 * not leak its font, pen or clip into the next. The free functions at the end turn counts, dates
 * and durations into the strings that cards pass in.
 */
#include "UserControls/ListControls/CardPainter.h"

#include "Helpers/Converters/DateConverter.h"
#include "Helpers/Converters/NumberConverter.h"
#include "ImageEx.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QUrl>

namespace Corvane {

// The painter, the option and the image loader are kept as references, so a CardPainter must not
// outlive the paint call that supplied them; the font is a copy.
CardPainter::CardPainter(QPainter& painter, const QStyleOptionViewItem& option, Platform::ImageEx& images)
    : _painter(painter), _option(option), _images(images), _font(option.font)
{
}

int CardPainter::LineHeight(const QFont& font)
{
    // The two extra pixels separate lines that are stacked at this pitch. Card heights and line
    // positions both build on this value, so they change together.
    return QFontMetrics(font).height() + 2;
}

void CardPainter::Background(const QRect& rect) const
{
    const QPalette& palette = _option.palette;
    // Selection is tested first, so a selected item under the mouse keeps its selection colour.
    if (_option.state & QStyle::State_Selected)
        _painter.fillRect(rect, palette.color(QPalette::Highlight).lighter(160));
    else if (_option.state & QStyle::State_MouseOver)
        _painter.fillRect(rect, palette.color(QPalette::Midlight));
}

void CardPainter::Image(const QRect& rect, const QString& url) const
{
    if (rect.isEmpty())
        return;
    // The loader is asked for device pixels, so images stay sharp on scaled screens: a 100x50
    // rectangle at ratio 2 requests 200x100.
    const qreal ratio = _painter.device() ? _painter.device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap = _images.Load(QUrl(url), rect.size() * ratio);
    if (pixmap.isNull()) {
        _painter.fillRect(rect, _option.palette.color(QPalette::Dark));
        return;
    }
    // Without the ratio on the pixmap, the 200x100 image of that example would cover 200x100
    // logical units instead of 100x50.
    pixmap.setDevicePixelRatio(ratio);
    _painter.drawPixmap(rect.topLeft(), pixmap);
}

void CardPainter::Avatar(const QRect& rect, const QString& url) const
{
    _painter.save();
    _painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect));
    // The clip also rounds the placeholder that Image paints while there is no picture; restore
    // lifts it again.
    _painter.setClipPath(circle);
    Image(rect, url);
    _painter.restore();
}

int CardPainter::Text(const QRect& rect, const QString& text, TextStyle style, Qt::Alignment alignment) const
{
    if (text.isEmpty() || rect.width() <= 0)
        return 0;
    QFont font = _font;
    if (style == TextStyle::Title)
        font.setBold(true);
    const QFontMetrics metrics(font);
    // Eliding must measure with the font that draws, bold for titles, or the cut would fall in the
    // wrong place.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    _painter.save();
    _painter.setFont(font);
    QColor color = _option.palette.color((_option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text);
    // Dimming is applied to whichever colour was picked above, so it works on selected items too.
    if (style == TextStyle::Dim)
        color.setAlphaF(0.7);
    _painter.setPen(color);
    // A single line: line breaks in the service's text become spaces.
    _painter.drawText(rect, int(alignment) | Qt::TextSingleLine, shown);
    _painter.restore();
    return metrics.horizontalAdvance(shown);
}

QRect CardPainter::Badge(const QPoint& topLeft, const QString& text, const QColor& fill) const
{
    QFont font = _font;
    font.setBold(true);
    // At least 6 points: a 10 point font gives 8, a 5 point font gives 6. A font sized in pixels
    // reports -1 and also ends at 6.
    font.setPointSizeF(std::max(font.pointSizeF() * 0.8, 6.0));
    const QFontMetrics metrics(font);
    const QRect box(topLeft, QSize(metrics.horizontalAdvance(text) + 8, metrics.height() + 2));
    _painter.save();
    _painter.fillRect(box, fill);
    _painter.setFont(font);
    _painter.setPen(Qt::white);
    _painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
    _painter.restore();
    return box;
}

void CardPainter::Caption(const QRect& thumb, const QString& text, Qt::Corner corner) const
{
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(_font);
    const QSize size(std::min(metrics.horizontalAdvance(text) + 8, thumb.width()), metrics.height() + 2);
    const bool right = corner == Qt::TopRightCorner || corner == Qt::BottomRightCorner;
    const bool bottom = corner == Qt::BottomLeftCorner || corner == Qt::BottomRightCorner;
    // QRect::right() is the last pixel inside, hence 3 here against 4 on the left. With a
    // thumbnail from 0 to 199 and a box 50 wide, the box covers 146 to 195 and leaves four pixels
    // free.
    const QPoint at(right ? thumb.right() - size.width() - 3 : thumb.left() + 4,
                    bottom ? thumb.bottom() - size.height() - 3 : thumb.top() + 4);
    const QRect box(at, size);
    _painter.save();
    _painter.fillRect(box, QColor(0, 0, 0, 170));
    _painter.setFont(_font);
    _painter.setPen(Qt::white);
    _painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                      metrics.elidedText(text, Qt::ElideRight, box.width() - 4));
    _painter.restore();
}

QString NumberText(qint64 value)
{
    return NumberConverter().Convert(QVariant::fromValue(value));
}

QString DateText(const std::optional<QDateTime>& value)
{
    if (!value || !value->isValid())
        return {};
    return DateConverter().Convert(*value);
}

QString DurationText(std::chrono::seconds value)
{
    // Negative durations count as zero. For example, 93784 seconds give one day and 26 % 24 = 2
    // hours, then 03 and 04, shown as "1.02:03:04".
    const qint64 total = std::max<qint64>(value.count(), 0);
    const qint64 days = total / 86400;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg((total / 3600) % 24, 2, 10, QLatin1Char('0'))
                              .arg((total / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(total % 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? QString::number(days) + QLatin1Char('.') + clock : clock;
}

} // namespace Corvane
