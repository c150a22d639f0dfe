#pragma once

#include <QTextDocument>

namespace Platform {

// The text document of one chat paragraph (see MarkupLoader::BuildDocument). Pictures arrive
// after the document is made and animated ones change frames: ImagesChanged then asks its
// view to paint again. When an arriving picture changes its size the layout is redone first,
// and the layout's documentSizeChanged tells the view when its height changed.
//
// Pictures with a negative bottom margin reach below their line. A line that holds text has
// room for that in the font's descent, but a line of pictures only does not: Overhang is how
// far pictures may reach below a base line, so a view can keep room under its last line.
class MarkupDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

    qreal Overhang() const { return _overhang; }
    void SetOverhang(qreal overhang) { _overhang = overhang; }

signals:
    void ImagesChanged();

private:
    qreal _overhang = 0;
};

} // namespace Platform
