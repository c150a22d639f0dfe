/*
 * Lays out and paints pictures that stand as single characters in a text document. Add files a
 * picture's address as still, waiting or playing; the loaders' signals later bring its natural
 * size, or its movie, and redo the layout. The layout then asks intrinsicSize for room, and
 * drawObject repeats the same box arithmetic when painting. State is kept per address, so pictures
 * with one address share its size and movie.
 */
#include "InlineImageObject.h"

#include "ImageEx.h"
#include "MarkupDocument.h"
#include "MovieCache.h"

#include <QAbstractTextDocumentLayout>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

namespace Platform {

InlineImageObject::InlineImageObject(MarkupDocument* document, ImageEx& loader, MovieCache& movies)
    : QObject(document), _document(document), _loader(&loader), _movies(&movies)
{
    document->documentLayout()->registerHandler(ObjectType, this);
    connect(&loader, &ImageEx::Loaded, this, &InlineImageObject::OnImageLoaded);
    connect(&movies, &MovieCache::Loaded, this, &InlineImageObject::OnMovieLoaded);
}

int InlineImageObject::Add(const InlineImage& image)
{
    // Pictures are only appended, so an index stored in a character's format stays valid.
    _images.append(image);
    Request(QUrl(image.Source), image.AutoPlay);
    return static_cast<int>(_images.size()) - 1;
}

void InlineImageObject::Request(const QUrl& url, bool play)
{
    // The first request for an address decides how it is shown; a later picture with that address
    // joins it, even if its AutoPlay differs.
    if (!_loader || !_movies || _still.contains(url) || _waiting.contains(url) || _playing.contains(url))
        return;
    if (play) {
        if (auto movie = _movies->Movie(url)) {
            Play(url, std::move(movie));
            return;
        }
        if (!_movies->HasFailed(url)) {
            _waiting.insert(url);
            return;
        }
    }
    _still.insert(url);
    // Asking for the picture as decoded starts its download and, once it is there, gives its
    // proportions.
    const QPixmap decoded = _loader->Load(url, QSize());
    if (!decoded.isNull())
        _natural.insert(url, decoded.size());
}

void InlineImageObject::Play(const QUrl& url, std::shared_ptr<QMovie> movie)
{
    // Runs once per address. With this object as context, the connection ends with it even if the
    // shared movie lives on.
    connect(movie.get(), &QMovie::frameChanged, this, [this] { emit _document->ImagesChanged(); });
    const QSize size = movie->currentPixmap().size();
    if (!size.isEmpty())
        _natural.insert(url, size);
    _playing.insert(url, std::move(movie));
}

void InlineImageObject::OnImageLoaded(const QUrl& url)
{
    // The loader is shared, so its signal can name addresses this document never asked for.
    if (!_still.contains(url) || !_loader)
        return;
    const QPixmap decoded = _loader->Load(url, QSize());
    if (!decoded.isNull())
        _natural.insert(url, decoded.size());
    Relayout();
}

void InlineImageObject::OnMovieLoaded(const QUrl& url)
{
    // The address must leave _waiting first, or the fallback Request below would return at once.
    if (!_waiting.remove(url) || !_movies)
        return;
    if (auto movie = _movies->Movie(url))
        Play(url, std::move(movie));
    else
        Request(url, false);
    Relayout();
}

void InlineImageObject::Relayout()
{
    _document->markContentsDirty(0, _document->characterCount());
    emit _document->ImagesChanged();
}

// The pointer leads into _images, so it must not be kept across an Add.
const InlineImage* InlineImageObject::ImageOf(const QTextFormat& format) const
{
    const int index = format.intProperty(ImageIndexProperty);
    return index >= 0 && index < _images.size() ? &_images[index] : nullptr;
}

QSizeF InlineImageObject::BoxOf(const InlineImage& image) const
{
    if (image.Width)
        return QSizeF(*image.Width, image.Height);
    const QSize natural = _natural.value(QUrl(image.Source));
    // Also keeps the division below from a zero height. A 200 by 100 picture with Height 20
    // becomes 40 by 20.
    if (natural.isEmpty())
        return QSizeF(image.Height, image.Height);
    return QSizeF(image.Height * natural.width() / natural.height(), image.Height);
}

QSizeF InlineImageObject::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const InlineImage* image = ImageOf(format);
    if (!image)
        return {};
    const QSizeF box = BoxOf(*image);
    const QMarginsF& margin = image->Margin;
    // A box 20 high with a bottom margin of -5 takes 15; larger negative margins stop at 0.
    return QSizeF(std::max(0.0, box.width() + margin.left() + margin.right()),
                  std::max(0.0, box.height() + margin.top() + margin.bottom()));
}

void InlineImageObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                   const QTextFormat& format)
{
    const InlineImage* image = ImageOf(format);
    if (!image)
        return;
    const QUrl url(image->Source);
    // Sized by BoxOf, not by rect, so a negative bottom margin lets the picture paint below rect.
    const QRectF box(rect.topLeft() + QPointF(image->Margin.left(), image->Margin.top()), BoxOf(*image));
    const QSize natural = _natural.value(url);
    if (natural.isEmpty() || box.isEmpty())
        return;
    // Uniform: the whole picture, as large as fits, in the middle of its place.
    const QSizeF fitted = QSizeF(natural).scaled(box.size(), Qt::KeepAspectRatio);
    // A 200 by 100 picture in a 50 by 50 box is fitted to 50 by 25, with 12.5 free above and
    // below.
    const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPixmap pixmap;
    if (const auto movie = _playing.value(url)) {
        pixmap = movie->currentPixmap();
    } else if (_loader) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // Asked for in device pixels: 50 by 25 at ratio 2 loads 100 by 50.
        pixmap = _loader->Load(url, (fitted * ratio).toSize());
    }
    if (!pixmap.isNull())
        painter->drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    painter->restore();
}

} // namespace Platform
