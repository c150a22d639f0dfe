/*
 * Renders one release for the change-log dialog: Date formats its day, TextDocument builds the
 * styled text, and Text puts that document into a label as HTML.
 */
#include "ViewModels/ChangeLogVM.h"

#include "AppResources.h"

#include <QLabel>
#include <QLocale>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace Corvane {

QString ChangeLogVM::Date() const
{
    // The conversion comes before the date is taken, since a time near midnight UTC can fall on
    // another local day.
    return QLocale().toString(Data.UpdatedDate.toLocalTime().date(), QStringLiteral("dd MMMM yyyy"));
}

std::unique_ptr<QTextDocument> ChangeLogVM::TextDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    const QTextCharFormat plain;
    QTextCharFormat medium;
    // Without the colour resource, medium stays a default format and the changes look like the
    // headings.
    if (const auto colour = AppResources::Color(QStringLiteral("SystemControlForegroundBaseMediumBrush")))
        medium.setForeground(*colour);
    for (const Log& log : Data.Logs) {
        // Each insertion names its format; otherwise the cursor would carry the previous text's
        // colour on.
        cursor.insertText(log.Name, plain);
        cursor.insertText(QStringLiteral("\n"), plain);
        for (const QString& line : log.Data) {
            cursor.insertText(QStringLiteral("- "), plain);
            cursor.insertText(line, medium);
            cursor.insertText(QStringLiteral("\n"), plain);
        }
        cursor.insertText(QStringLiteral("\n"), plain);
    }
    return document;
}

QLabel* ChangeLogVM::Text(QWidget* parent) const
{
    auto* label = new QLabel(parent);
    // The document is built from the packaged text with QTextCursor, so its HTML holds no markup
    // of the file's own.
    label->setTextFormat(Qt::RichText);
    label->setText(TextDocument()->toHtml());
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

} // namespace Corvane
