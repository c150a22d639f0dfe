/*
 * Derives one color from a picture on the web and tells whether a color counts as light.
 * GetDominantColor checks the address, downloads, decodes and passes the image to AverageColor; a
 * refusal or failure on the way throws ColorHelperError.
 */
#include "Helpers/ColorHelper.h"

#include "Launcher.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>

namespace Quillet::Helpers::ColorHelper {

namespace {

constexpr int TransferTimeoutMs = 100000;

QCoro::Task<QByteArray> download(QUrl url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, &tooLarge](qint64 received, qint64 total) {
        // `total` is -1 while the length is unknown, so the received bytes are checked too.
        // Aborting finishes the reply, which resumes the await below.
        if (received > MaxDownloadBytes || total > MaxDownloadBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    co_await reply;
    reply->deleteLater();
    // Tested first, because an aborted reply also carries a network error.
    if (tooLarge)
        throw ColorHelperError("The picture is larger than the program takes.");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        throw ColorHelperError("The picture could not be downloaded.");
    co_return reply->readAll();
}

} // namespace

QColor AverageColor(const QImage& image)
{
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels <= 0)
        throw ColorHelperError("The picture has no pixels.");
    // Fixes the byte order to red, green, blue, alpha whatever the source format. Alpha is not
    // summed.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    // 64-bit sums, since 32 bits would overflow at about 16.8 million white pixels.
    quint64 red = 0;
    quint64 green = 0;
    quint64 blue = 0;
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* line = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            red += line[4 * x];
            green += line[4 * x + 1];
            blue += line[4 * x + 2];
        }
    }
    const auto count = static_cast<quint64>(pixels);
    return QColor(static_cast<int>(red / count), static_cast<int>(green / count), static_cast<int>(blue / count), 255);
}

QCoro::Task<QColor> GetDominantColor(QUrl url)
{
    if (!Platform::Launcher::IsLaunchable(url))
        throw ColorHelperError("Only http and https pictures are fetched.");
    QByteArray bytes = co_await download(url);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = reader.read();
    if (image.isNull())
        throw ColorHelperError("The picture could not be decoded.");
    co_return AverageColor(image);
}

bool IsLightColor(const QColor& c)
{
    // The weights add up to 1000, so the result stays within 0 to 255: pure green gives 149
    // (light), pure red 76 (dark).
    const int brightness = (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000;
    return brightness >= 125;
}

} // namespace Quillet::Helpers::ColorHelper
