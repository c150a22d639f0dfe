/*
 * Turns a search suggestion into rich text with its matching part in bold. Without a record or a
 * match range the result is empty.
 */
#include "ViewModels/SearchSuggestionVM.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace Corvane {

namespace {

constexpr double DimOpacity = 0.7;

QString Dimmed(const QString& text)
{
    QColor color = QApplication::palette().color(QPalette::Text);
    color.setAlphaF(DimOpacity);
    // HexArgb keeps the alpha in the colour name, which the default format would drop. Both values
    // go into one arg call, so a "%1" inside the text is not taken for a placeholder.
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(color.name(QColor::HexArgb), text.toHtmlEscaped());
}

QString Bold(const QString& text)
{
    return QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped());
}

} // namespace

QString SearchSuggestionVM::ItemId() const
{
    return Data ? Data->Id : QString();
}

QString SearchSuggestionVM::Text() const
{
    QString html;
    if (!Data || !Data->MatchingCharacters)
        return html;
    const QString& text = Data->Text;
    const auto length = text.size();
    // Positions are 32-bit, as the service's numbers are read into the view.
    const qint32 start = static_cast<qint32>(Data->MatchingCharacters->Start);
    const qint32 end = static_cast<qint32>(Data->MatchingCharacters->End);
    if (start < 0 || start > length)
        return html;
    html += Dimmed(text.left(start));
    // The end is exclusive: "minecraft" with 0 to 4 gives a bold "mine" and a dimmed "craft". A
    // bad end leaves only the dimmed part before the match, while a bad start has already returned
    // nothing.
    if (end < start || end > length)
        return html;
    html += Bold(text.mid(start, end - start));
    html += Dimmed(text.mid(end));
    return html;
}

} // namespace Corvane
