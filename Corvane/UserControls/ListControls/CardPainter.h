#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRect>
#include <QString>

#include <chrono>
#include <optional>

class QPainter;
class QStyleOptionViewItem;

namespace Platform {
class ImageEx;
}

namespace Corvane {

// Draws the parts the item cards are made of. Every text from the service is drawn as plain
// text on a single line, cut with an ellipsis where it does not fit. Images come from the
// image loader; one that is not there yet (or failed) leaves a placeholder.
class CardPainter {
public:
    enum class TextStyle { Title, Body, Dim };

    CardPainter(QPainter& painter, const QStyleOptionViewItem& option, Platform::ImageEx& images);

    QPainter& Painter() const { return _painter; }
    const QFont& Font() const { return _font; }

    // The hover and selection highlight of the item.
    void Background(const QRect& rect) const;
    // The image filling `rect` (cut to its shape), or the placeholder.
    void Image(const QRect& rect, const QString& url) const;
    // A round picture (profile images).
    void Avatar(const QRect& rect, const QString& url) const;
    // Returns the width used.
    int Text(const QRect& rect, const QString& text, TextStyle style = TextStyle::Body,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) const;
    // A small filled label at `topLeft` ("LIVE"); returns its rectangle.
    QRect Badge(const QPoint& topLeft, const QString& text, const QColor& fill) const;
    // A text on a dark strip in a corner of a thumbnail (counts, durations).
    void Caption(const QRect& thumb, const QString& text, Qt::Corner corner) const;

    // The height of one line of text of the card font.
    static int LineHeight(const QFont& font);

    static constexpr int Margin = 6;

private:
    QPainter& _painter;
    const QStyleOptionViewItem& _option;
    Platform::ImageEx& _images;
    QFont _font;
};

// A count with digit groups of the current locale ("12,345").
QString NumberText(qint64 value);
// A date as "dd MMMM yyyy" in the current locale, local time; empty without one.
QString DateText(const std::optional<QDateTime>& value);
// "hh:mm:ss", with the day count and a point in front from 24 hours on ("1.02:03:04").
QString DurationText(std::chrono::seconds value);

} // namespace Corvane
