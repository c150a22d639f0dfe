#pragma once

#include "MarkupDocument.h"
#include "ParagraphModel.h"

#include <QFont>
#include <QString>

#include <memory>
#include <optional>

namespace Platform {

class ImageEx;
class MovieCache;

// Reads the paragraph markup that the chat renderer writes and turns it into a text document.
//
// The markup is one Paragraph element of the presentation namespace holding Run, Hyperlink and
// InlineUIContainer elements (with their Run.Foreground, InlineUIContainer.Child, Image,
// Image.Source, SolidColorBrush and BitmapImage parts). Load accepts exactly that: any other
// element, attribute, text between elements, comment, processing instruction or document type,
// and any value of the wrong form, makes it give nullopt, so nothing of a broken paragraph is
// shown. Attribute values are taken literally: a value in braces is text, never an extension.
namespace MarkupLoader {

inline constexpr char PresentationNamespace[] = "http://schemas.microsoft.com/winfx/2006/xaml/presentation";

// Pure data work: safe on any thread.
std::optional<ParagraphModel> Load(const QString& markup);

// On the UI thread: the paragraph as a document in `font`, pictures drawn from the shared
// loaders (animated ones through `movies` when the image asks to play), links as anchors in
// `linkColor`, underlined; a picture's tool tip is the tool tip of its character. The document
// owns everything it needs except the two loaders.
std::unique_ptr<MarkupDocument> BuildDocument(const ParagraphModel& model, ImageEx& images, MovieCache& movies,
                                             const QFont& font, const QColor& linkColor);

} // namespace MarkupLoader

} // namespace Platform
