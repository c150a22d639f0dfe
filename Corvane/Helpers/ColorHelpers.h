#pragma once

#include <QBrush>
#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

// Name colours for chat senders that did not choose one.
namespace Corvane::ColorHelpers {

// The fixed table of name colours, "#RRGGBB" each, in table order.
const QStringList& colors();

// One colour of the table, each with equal chance, opaque.
QColor RandomColor2();
QBrush RandomColor();

// "#RRGGBB" (a number sign and exactly six hexadecimal digits) as an opaque colour; nullopt for
// any other text, so a malformed colour never reaches what is drawn.
std::optional<QColor> ConvertToColor2(const QString& co);
std::optional<QBrush> ConvertToColor(const QString& co);

} // namespace Corvane::ColorHelpers
