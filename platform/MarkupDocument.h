#pragma once

#include <QTextDocument>

namespace Platform {

// The text document of one chat paragraph (see MarkupLoader::BuildDocument). Pictures arrive
// after the document is made and animated ones change frames: ImagesChanged then asks its
// view to paint again; when a picture's arrival changed its size the layout has already been
// redone, so the view should also ask for its size again.
class MarkupDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

signals:
    void ImagesChanged();
};

} // namespace Platform
