#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QString>

#include <optional>
#include <variant>

namespace Platform {

// A piece of text with its own look. Unset members take the paragraph's (colour) or the
// document font's (weight, style) value. `Opacity` scales the colour's alpha.
struct TextRun {
    QString Text;
    std::optional<QFont::Weight> Weight;
    std::optional<QFont::Style> Style;
    std::optional<QColor> Foreground;
    double Opacity = 1.0;
    bool Strikethrough = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A link: its target exactly as the markup gave it and the runs that show it.
struct Hyperlink {
    QString NavigateUri;
    QList<TextRun> Runs;

    friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
};

// A picture in the line. Without a width it takes the height and keeps the picture's
// proportions. The margin (left, top, right, bottom) may be negative: a negative bottom moves
// the picture below the base line.
struct InlineImage {
    double Height = 0;
    std::optional<double> Width;
    QMarginsF Margin;
    bool StretchUniform = false;
    QString ToolTip;
    QString Source;
    std::optional<int> DecodePixelWidth;
    std::optional<int> DecodePixelHeight;
    bool AutoPlay = false;

    friend bool operator==(const InlineImage&, const InlineImage&) = default;
};

using Inline = std::variant<TextRun, Hyperlink, InlineImage>;

// One paragraph of rich text, as plain data: it can be made on any thread.
struct ParagraphModel {
    std::optional<QColor> Foreground;
    QList<Inline> Inlines;

    friend bool operator==(const ParagraphModel&, const ParagraphModel&) = default;
};

} // namespace Platform
