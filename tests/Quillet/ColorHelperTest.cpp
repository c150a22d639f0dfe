/*
 * Checks the light or dark decision, the averaging of pixels and the colour taken from a
 * downloaded picture. The first three tests call the helper directly on colours and images. The
 * last one runs the whole path against a local fake server: fetch, decode and average, with each
 * failure surfacing as ColorHelperError.
 */
#include "Helpers/ColorHelper.h"

#include "FakeHttpServer.h"
#include "FakeResponse.h"
#include "PngImages.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

namespace ColorHelper = Quillet::Helpers::ColorHelper;
using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using Quillet::Helpers::ColorHelperError;

TEST(ColorHelperTest, LightColours)
{
    const struct {
        QColor colour;
        bool light;
    } cases[] = {
        {Qt::white, true}, {Qt::black, false}, {QColor(0, 255, 0), true}, {QColor(255, 0, 0), false},
        // Brightness 125 exactly is light, 124 is not.
        {QColor(125, 125, 125), true}, {QColor(124, 124, 124), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorHelper::IsLightColor(c.colour), c.light) << c.colour.name().toStdString();
}

TEST(ColorHelperTest, AverageOfThePixelsWithoutAlpha)
{
    // ARGB32 is not premultiplied, so the pixel with alpha 0 keeps its colour channels; a
    // premultiplied format would lose them.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(10, 20, 30, 0));
    image.setPixelColor(1, 0, QColor(20, 40, 60, 255));
    image.setPixelColor(0, 1, QColor(30, 60, 90, 128));
    image.setPixelColor(1, 1, QColor(41, 81, 121, 255));
    // Alpha is ignored: the colour channels of a transparent pixel count as they are.
    image = image.convertToFormat(QImage::Format_RGBA8888);
    // The channel sums are 101, 201 and 301; divided by four pixels they give 25.25, 50.25 and
    // 75.25, and the fraction is dropped.
    EXPECT_EQ(ColorHelper::AverageColor(image), QColor(25, 50, 75));
    // A null image has no pixels to divide by, so it is an error and not a colour.
    EXPECT_THROW(ColorHelper::AverageColor(QImage()), ColorHelperError);
}

TEST(ColorHelperTest, SumsOfALargePictureDoNotOverflow)
{
    // 4200 x 4200 white pixels sum to 4.5e9 per channel, past what 32 bits hold.
    QImage image(4200, 4200, QImage::Format_RGBA8888);
    image.fill(Qt::white);
    // A 32-bit sum would wrap from 4498200000 to 203232704 and give an average of about 11 instead
    // of 255.
    EXPECT_EQ(ColorHelper::AverageColor(image), QColor(255, 255, 255));
}

TEST(ColorHelperTest, DominantColourOfADownloadedPicture)
{
    FakeHttpServer server;
    QImage half(4, 2, QImage::Format_RGB32);
    half.fill(QColor(200, 100, 0));
    for (int x = 0; x < 4; ++x)
        half.setPixelColor(x, 1, QColor(0, 100, 200));
    // The picture is encoded once, and the handler keeps its own copy of the bytes.
    server.Route("GET", "/half.png", [bytes = CorvaneFakes::PngBytes(half)](const RecordedRequest&) {
        return FakeResponse::Text(bytes, 200, "image/png");
    });
    server.Route("GET", "/text", [](const RecordedRequest&) { return FakeResponse::Text("not a picture"); });
    server.Route("GET", "/huge", [](const RecordedRequest&) {
        return FakeResponse::Text(QByteArray(ColorHelper::MaxDownloadBytes + 1024, 'x'), 200, "image/png");
    });
    const QUrl base = server.BaseUrl();
    // Half the pixels are (200, 100, 0) and half (0, 100, 200), so the expected result is their
    // mean, a colour that no pixel has.
    EXPECT_EQ(CorvaneTest::Run(ColorHelper::GetDominantColor(base.resolved(QUrl("/half.png")))), QColor(100, 100, 100));

    // In turn: a path with no route, a body that is no image, a body 1024 bytes over the limit,
    // and a URL that is not HTTP.
    for (const QUrl& url : {base.resolved(QUrl("/missing")), base.resolved(QUrl("/text")), base.resolved(QUrl("/huge")),
                            QUrl("file:///etc/hostname")})
        EXPECT_THROW(CorvaneTest::Run(ColorHelper::GetDominantColor(url)), ColorHelperError) << url.toString().toStdString();
}

} // namespace
