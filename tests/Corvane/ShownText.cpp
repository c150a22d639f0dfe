/*
 * Gathers the texts of all widgets below a root in the form a viewer reads, and filters out those
 * in which a word has lost the characters expected around it. The root's own text and tool tip are
 * not included, because the search covers descendants only.
 */
#include "ShownText.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextDocumentFragment>

namespace {

QString Rendered(const QString& text, Qt::TextFormat format)
{
    // With automatic format the text itself decides, by Qt's own test: "<b>x</b>" becomes "x",
    // while under plain format it stays as it is.
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// A button's text as drawn: "&&" is one '&', a single '&' marks the shortcut and is not drawn.
QString ButtonText(QString text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                shown += text.at(++i);
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

} // namespace

QStringList ShownTexts(const QWidget& root)
{
    QStringList texts;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty())
            texts << Rendered(widget->toolTip(), Qt::AutoText);
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << Rendered(label->text(), label->textFormat());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << ButtonText(button->text());
        else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            texts << edit->text();
        else if (const auto* list = qobject_cast<const QListWidget*>(widget))
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text() << Rendered(list->item(row)->toolTip(), Qt::AutoText);
    }
    return texts;
}

QStringList MangledTexts(const QWidget& root, const QString& word, const QString& written)
{
    QStringList mangled;
    for (const QString& text : ShownTexts(root))
        if (text.contains(word) && !text.contains(written))
            mangled << text;
    return mangled;
}
