/*
 * Draws a plain labelled PNG for each picture address the web host is asked for. The routes hand
 * the path to Image, which recognises its form, lets LookOf choose label, caption and colour from
 * the sample data, and has Draw paint them. Finished pictures are kept by path, so a repeated
 * request is not painted again. The text drawing uses Qt's fonts, which need a QGuiApplication.
 */
#include "ImageService.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>

namespace CorvaneFakeService {

namespace {

using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

constexpr int maxWidth = 1920;
constexpr int maxHeight = 1080;
constexpr qsizetype maxCached = 2000;

// Accepts null, so the result of a failed Find can be passed straight in.
QString Text(const Json* element, const char* key)
{
    return element ? QString::fromStdString(element->value(key, std::string())) : QString();
}

// A colour that stays the same for the same name.
QColor ColourOf(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    // Maps the first byte of the digest to a hue from 0 to 359, for example 128 to 180. Without
    // the cast, a signed char could give a negative hue.
    return QColor::fromHsv(static_cast<unsigned char>(digest[0]) * 359 / 255, 150, 190);
}

// An element that is null, or whose colour cannot be read, falls back to the colour made from the
// name.
QColor ColourOf(const Json* element, const QString& fallback)
{
    const QColor colour(Text(element, "color"));
    return colour.isValid() ? colour : ColourOf(fallback);
}

} // namespace

ImageService::ImageService(CorvaneFakes::FakeHttpServer& server, const SampleData& data) : data_(data)
{
    const auto serve = [this](const RecordedRequest& request) {
        const QByteArray image = Image(request.path);
        if (image.isEmpty())
            return FakeResponse::Text("no such picture", 404);
        return FakeResponse::Text(image, 200, "image/png").WithHeader("Cache-Control", "max-age=3600");
    };
    server.RoutePrefix("GET", QStringLiteral("/img/"), serve);
    server.RoutePrefix("GET", QStringLiteral("/emoticons/v1/"), serve);
    server.RoutePrefix("GET", QStringLiteral("/emote/"), serve);
    server.RoutePrefix("GET", QStringLiteral("/assets/"), serve);
}

QByteArray ImageService::Image(const QString& path)
{
    // The path includes the size, so one picture asked for in two sizes takes two entries.
    if (const auto it = drawn_.constFind(path); it != drawn_.cend())
        return *it;
    // The key takes as much as it can, so dashes may occur in it: "/img/avatar/some-one-70x70.png"
    // gives the key "some-one" and 70 by 70. A name ending in jpg gets PNG data as well.
    static const QRegularExpression picture(QStringLiteral(R"(^/img/([a-z]+)/(.+)-(\d{1,4})x(\d{1,4})\.(?:png|jpg)$)"));
    // The leaderboards' medals of the static asset host.
    static const QRegularExpression medal(QStringLiteral(R"(^/assets/(Bits|Gift)Badge-(Gold|Silver|Bronze)_36-[0-9a-f]+\.png$)"));
    // "/emoticons/v1/25/1.0" gives the id "25". The last part is not used, as emotes are drawn at
    // 28 by 28.
    static const QRegularExpression emote(QStringLiteral(R"(^/(emoticons/v1|emote)/([^/]+)/[^/]+$)"));
    QByteArray image;
    if (const auto match = picture.match(path); match.hasMatch()) {
        // Each side is limited by itself, so 4000x500 becomes 1920x500. A zero becomes 1, because
        // an image without any width or height cannot be painted on.
        const int width = std::clamp(match.captured(3).toInt(), 1, maxWidth);
        const int height = std::clamp(match.captured(4).toInt(), 1, maxHeight);
        image = Draw(LookOf(match.captured(1), match.captured(2)), width, height);
    } else if (const auto match = medal.match(path); match.hasMatch()) {
        static const QHash<QString, QColor> metals{{QStringLiteral("Gold"), QColor(0xd4, 0xaf, 0x37)},
                                                   {QStringLiteral("Silver"), QColor(0xc0, 0xc0, 0xc0)},
                                                   {QStringLiteral("Bronze"), QColor(0xcd, 0x7f, 0x32)}};
        image = Draw({match.captured(1).left(1), {}, metals.value(match.captured(2))}, 36, 36);
    } else if (const auto match = emote.match(path); match.hasMatch()) {
        image = Draw(LookOf(QStringLiteral("emote"), match.captured(2)), 28, 28);
    } else {
        // Leaves before the cache, so unknown paths take up no room in it.
        return {};
    }
    // Empties the whole cache instead of tracking the age of its entries; pictures still wanted
    // are simply drawn again.
    if (drawn_.size() >= maxCached)
        drawn_.clear();
    drawn_.insert(path, image);
    return image;
}

// An id that the sample data lacks still gets a picture, with the key as its label and as the
// source of its colour.
ImageService::Look ImageService::LookOf(const QString& kind, const QString& key) const
{
    const std::string id = key.toStdString();
    if (kind == QLatin1String("avatar") || kind == QLatin1String("preview") || kind == QLatin1String("offline") ||
        kind == QLatin1String("banner") || kind == QLatin1String("panel")) {
        const Json* channel = data_.Find("channels", "login", id);
        const QString name = channel ? Text(channel, "displayName") : key;
        QString caption;
        if (kind == QLatin1String("preview"))
            caption = Text(channel, "game");
        else if (kind == QLatin1String("offline"))
            caption = QStringLiteral("offline");
        return {name, caption, ColourOf(channel, key)};
    }
    if (kind == QLatin1String("boxart")) {
        const Json* game = data_.Find("games", "id", id);
        return {game ? Text(game, "displayName") : key, {}, ColourOf(game, key)};
    }
    if (kind == QLatin1String("video") || kind == QLatin1String("clip")) {
        // Videos are found by id and name their channel under "owner", whereas clips are found by
        // slug and name it under "broadcaster". Both take the channel's colour if it has one.
        const Json* item = data_.Find(kind == QLatin1String("video") ? "videos" : "clips",
                                      kind == QLatin1String("video") ? "id" : "slug", id);
        const QString owner = Text(item, kind == QLatin1String("video") ? "owner" : "broadcaster");
        const Json* channel = data_.Find("channels", "login", owner.toStdString());
        return {item ? Text(item, "title") : key, Text(channel, "displayName"), ColourOf(channel, key)};
    }
    if (kind == QLatin1String("emote")) {
        const Json* known = data_.Find("emotes", "id", id);
        const QString code = known ? Text(known, "code") : key;
        return {code, {}, ColourOf(code)};
    }
    return {key, {}, ColourOf(key)};
}

QByteArray ImageService::Draw(const Look& look, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(look.colour);
    {
        // The inner block ends the painter before the image is saved, so that all drawing is
        // finished by then.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Lightness runs from 0 to 255; dark letters go on light colours and white ones on the
        // rest.
        painter.setPen(look.colour.lightness() > 150 ? Qt::black : Qt::white);
        const QRect area = image.rect().adjusted(width / 16, height / 16, -width / 16, -height / 16);
        // Small pictures (emotes, badges) show the first letters only.
        const bool small = width < 64 || height < 64;
        const QString label = small ? look.label.left(width < 40 ? 2 : 4) : look.label;
        const bool captioned = !look.caption.isEmpty() && !small;
        // A captioned 320x180 picture has an area of 280x158, of which the label gets the upper
        // 105 rows.
        const QRect top = captioned ? QRect(area.left(), area.top(), area.width(), area.height() * 2 / 3) : area;
        const QRect bottom(area.left(), top.bottom(), area.width(), area.height() - top.height());
        // The label wraps at its blanks and shrinks until it fits its part of the picture.
        QFont font;
        font.setBold(true);
        // The starting size: 36 for a captioned 320x180 picture, and the minimum of 6 for a 28x28
        // emote, where the width alone would give 4.
        font.setPixelSize(std::max(6, std::min(height / (captioned ? 5 : 4), width / 6)));
        const auto fits = [&] {
            const QFontMetrics metrics(font);
            // Measured with the same wrapping as the drawing below, or the two could disagree on
            // the number of rows.
            const QRect needed = metrics.boundingRect(top, Qt::AlignCenter | Qt::TextWordWrap, label);
            return needed.width() <= top.width() && needed.height() <= top.height();
        };
        // Stops at 6 pixels even if the label still does not fit, so the loop ends for a label of
        // any length.
        while (font.pixelSize() > 6 && !fits())
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        painter.drawText(top, (captioned ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignCenter) | Qt::TextWordWrap,
                         label);
        if (captioned) {
            font.setBold(false);
            // Follows the size the label ended up with: a label of 36 would allow 24, but an
            // eighth of a height of 180 limits the caption to 22.
            font.setPixelSize(std::max(6, std::min(font.pixelSize() * 2 / 3, height / 8)));
            painter.setFont(font);
            painter.drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, look.caption);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace CorvaneFakeService
