/*
 * Builds a text document from a parsed paragraph, appending its pieces in order through one
 * cursor. Runs become formatted text, links become underlined anchors, and pictures become object
 * characters whose format carries the index given by the picture handler. That handler is made
 * before the first picture is inserted.
 */
#include "MarkupDocument.h"

#include "InlineImageObject.h"
#include "MarkupLoader.h"

#include <QTextCursor>

namespace Platform::MarkupLoader {

namespace {

QTextCharFormat RunFormat(const TextRun& run, const std::optional<QColor>& inherited)
{
    QTextCharFormat format;
    if (run.Weight)
        format.setFontWeight(*run.Weight);
    if (run.Style)
        format.setFontItalic(*run.Style == QFont::StyleItalic);
    if (run.Strikethrough)
        format.setFontStrikeOut(true);
    // The run's own colour wins over the inherited one. Opacity multiplies its alpha, so 0.5 with
    // Opacity 0.5 gives 0.25; with neither colour set, Opacity has no effect.
    if (auto color = run.Foreground ? run.Foreground : inherited) {
        color->setAlphaF(color->alphaF() * run.Opacity);
        format.setForeground(*color);
    }
    return format;
}

} // namespace

std::unique_ptr<MarkupDocument> BuildDocument(const ParagraphModel& model, ImageEx& images, MovieCache& movies,
                                              const QFont& font, const QColor& linkColor)
{
    auto document = std::make_unique<MarkupDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(font);

    // Owned by the document as its QObject parent, so it is not deleted here.
    auto* pictures = new InlineImageObject(document.get(), images, movies);
    QTextCursor cursor(document.get());
    for (const Inline& piece : model.Inlines) {
        if (const auto* run = std::get_if<TextRun>(&piece)) {
            cursor.insertText(run->Text, RunFormat(*run, model.Foreground));
        } else if (const auto* link = std::get_if<Hyperlink>(&piece)) {
            for (const TextRun& linkRun : link->Runs) {
                // A run with its own colour keeps it inside a link.
                QTextCharFormat format = RunFormat(linkRun, linkColor);
                format.setAnchor(true);
                format.setAnchorHref(link->NavigateUri);
                format.setFontUnderline(true);
                cursor.insertText(linkRun.Text, format);
            }
        } else if (const auto* image = std::get_if<InlineImage>(&piece)) {
            QTextCharFormat format;
            format.setObjectType(InlineImageObject::ObjectType);
            format.setProperty(InlineImageObject::ImageIndexProperty, pictures->Add(*image));
            if (!image->ToolTip.isEmpty())
                format.setToolTip(image->ToolTip);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            // Keeps the deepest reach: bottom margins of -4 and then -6 give 6, while positive
            // ones leave it unchanged.
            document->SetOverhang(std::max(document->Overhang(), -image->Margin.bottom()));
        }
    }
    return document;
}

} // namespace Platform::MarkupLoader
