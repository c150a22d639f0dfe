#pragma once

#include "ParagraphModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QTextObjectInterface>
#include <QUrl>

#include <memory>

class QMovie;

namespace Platform {

class ImageEx;
class MarkupDocument;
class MovieCache;

// Draws the pictures of one markup document. Each picture is one object character whose format
// carries the index that Add gave it. A picture takes its given size, or its height and
// the proportions of the loaded picture (square until it is loaded); margins widen its place,
// and a negative bottom margin lets it reach below the base line. Still pictures come from
// the shared image loader, scaled to the size shown; pictures that play come from the shared
// movie cache, or from the image loader when they cannot be played.
class InlineImageObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    static constexpr int ObjectType = QTextFormat::UserObject + 1;
    static constexpr int ImageIndexProperty = QTextFormat::UserProperty + 1;

    // Registers itself with the document's layout and belongs to the document.
    InlineImageObject(MarkupDocument* document, ImageEx& loader, MovieCache& movies);

    // Takes a picture and starts loading it; the index goes into its character's format.
    int Add(const InlineImage& image);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    const InlineImage* ImageOf(const QTextFormat& format) const;
    QSizeF BoxOf(const InlineImage& image) const;
    void Request(const QUrl& url, bool play);
    void Play(const QUrl& url, std::shared_ptr<QMovie> movie);
    void OnImageLoaded(const QUrl& url);
    void OnMovieLoaded(const QUrl& url);
    void Relayout();

    MarkupDocument* _document;
    QList<InlineImage> _images;
    QPointer<ImageEx> _loader;
    QPointer<MovieCache> _movies;
    QSet<QUrl> _still;   // drawn from the image loader
    QSet<QUrl> _waiting; // waiting for the movie cache
    QHash<QUrl, std::shared_ptr<QMovie>> _playing;
    QHash<QUrl, QSize> _natural;
};

} // namespace Platform
