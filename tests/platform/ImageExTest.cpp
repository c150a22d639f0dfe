/*
 * Exercises the image loader against a local HTTP server: memory and disk caching, scaling, failed
 * addresses, refused schemes and the download queue. Load returns at once, with a null pixmap
 * while the image is not there, so tests turn the event loop until the state settles and then call
 * it again. The server's list of requests is the evidence for what was fetched and in which order.
 * Each test has its own server and cache folder, so counts start at zero.
 */
#include "ImageEx.h"

#include "FakeHttpServer.h"
#include "PngImages.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QThread>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using CorvaneFakes::WaitUntil;

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using Platform::ImageEx;

// A 64x36 image whose left half is red and right half blue, as PNG bytes.
QByteArray TwoColourPng()
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 32; x < image.width(); ++x)
            image.setPixelColor(x, y, Qt::blue);
    return CorvaneFakes::PngBytes(image);
}

// The max-age lets the response be stored and reused for an hour, which the disk cache test needs
// to get by without a second request.
FakeResponse Png()
{
    return FakeResponse::Text(TwoColourPng(), 200, "image/png").WithHeader("Cache-Control", "max-age=3600");
}

class ImageExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        // Covers the whole folder; a test that adds a route for an exact path below it relies on
        // that route winning.
        server.RoutePrefix("GET", "/img/", [](const RecordedRequest&) { return Png(); });
    }

    int HitsOf(const QString& path) const
    {
        int hits = 0;
        for (const RecordedRequest& request : server.Requests())
            hits += request.path == path ? 1 : 0;
        return hits;
    }

    QUrl At(const QString& path) const { return server.BaseUrl().resolved(QUrl(path)); }

    // Loads until the image is there or the loader gives up on it.
    static QPixmap LoadAndWait(ImageEx& loader, const QUrl& url, const QSize& size)
    {
        // The first call starts the work and the last one collects the pixmap. After a failure or
        // a timeout the last call has no image to give, so callers check for null.
        loader.Load(url, size);
        WaitUntil([&] {
            const auto state = loader.StateOf(url);
            return state == ImageEx::State::Ready || state == ImageEx::State::Failed;
        }, 5000);
        return loader.Load(url, size);
    }

    // Loaders are locals of the test bodies, so they are gone before the server and the cache
    // folder are destroyed.
    QTemporaryDir cache;
    FakeHttpServer server;
};

TEST_F(ImageExTest, FetchesOnceThenServesFromMemoryAndFromTheDiskCache)
{
    const QUrl url = At("/img/thumb.png");
    QList<QUrl> loaded;
    {
        // The inner scope ends this loader, and its memory with it, before a second one opens the
        // same folder.
        ImageEx loader(cache.path());
        QObject::connect(&loader, &ImageEx::Loaded, [&](const QUrl& u) { loaded << u; });
        EXPECT_TRUE(loader.Load(url, QSize(32, 18)).isNull()); // not there yet
        const QPixmap pixmap = LoadAndWait(loader, url, QSize(32, 18));
        ASSERT_FALSE(pixmap.isNull());
        // Load was called several times for this address, yet Loaded came once.
        EXPECT_EQ(loaded, QList<QUrl>{ url });
        EXPECT_EQ(pixmap.size(), QSize(32, 18));
        const QImage image = pixmap.toImage();
        // Halving 64 to 32 moves the colour edge from column 32 to 16. Columns 2 and 29 lie far
        // enough from it not to be blended.
        EXPECT_EQ(image.pixelColor(2, 9), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(29, 9), QColor(Qt::blue));

        for (int i = 0; i < 10; ++i)
            EXPECT_FALSE(loader.Load(url, QSize(32, 18)).isNull());
        // An invalid size asks for the picture as it came. Getting 64x36 shows that the loader did
        // not keep just the 32x18 copy.
        EXPECT_EQ(loader.Load(url, QSize()).size(), QSize(64, 36));
    }
    EXPECT_EQ(HitsOf("/img/thumb.png"), 1);

    // A new loader has nothing in memory; the disk cache answers, not the server.
    ImageEx second(cache.path());
    EXPECT_FALSE(LoadAndWait(second, url, QSize(16, 9)).isNull());
    EXPECT_EQ(HitsOf("/img/thumb.png"), 1);
    EXPECT_FALSE(QDir(cache.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ImageExTest, FillsAnOtherShapeByCuttingTheOverflowEvenly)
{
    ImageEx loader(cache.path());
    // 64x36 filling 20x20: scaled to 36 high (64 wide), the middle 20 columns kept.
    const QImage square = LoadAndWait(loader, At("/img/a.png"), QSize(20, 20)).toImage();
    ASSERT_EQ(square.size(), QSize(20, 20));
    // An even cut leaves the colour edge near column 10, so a column close to each side shows one
    // pure colour.
    EXPECT_EQ(square.pixelColor(1, 10), QColor(Qt::red));
    EXPECT_EQ(square.pixelColor(18, 10), QColor(Qt::blue));
}

TEST_F(ImageExTest, LeavesAFailedAddressAloneForAWhileThenTriesItAgain)
{
    // Two kinds of failure: this answer succeeds as HTTP but cannot be decoded, while the next one
    // fails by its status.
    server.Route("GET", "/img/broken.png", [](const RecordedRequest&) {
        return FakeResponse::Text("this is not an image", 200, "image/png");
    });
    server.Route("GET", "/img/missing.png", [](const RecordedRequest&) { return FakeResponse::Text("no", 404); });
    ImageEx loader(cache.path());

    for (const QString path : { QStringLiteral("/img/broken.png"), QStringLiteral("/img/missing.png") }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(LoadAndWait(loader, At(path), QSize(32, 18)).isNull());
        EXPECT_EQ(loader.StateOf(At(path)), ImageEx::State::Failed);
        // Counted after the failure has settled, so a later rise could only come from one of the
        // repeated calls.
        const int hits = HitsOf(path);
        EXPECT_GE(hits, 1);
        for (int i = 0; i < 50; ++i)
            EXPECT_TRUE(loader.Load(At(path), QSize(32, 18)).isNull());
        WaitUntil([] { return false; }, 100); // a request started now would have arrived
        EXPECT_EQ(HitsOf(path), hits);
    }
    EXPECT_EQ(loader.ActiveDownloads(), 0);

    ImageEx eager(cache.path());
    // With no delay a failed address may be tried again at once, so the test need not sit out the
    // usual pause.
    eager.SetRetryDelay(std::chrono::milliseconds(0));
    int failures = 0;
    QObject::connect(&eager, &ImageEx::Failed, [&] { ++failures; });
    const QUrl missing = At("/img/missing.png");
    const int before = HitsOf("/img/missing.png");
    EXPECT_TRUE(eager.Load(missing, QSize(32, 18)).isNull());
    // The first attempt has to be over before the next Load, which would otherwise meet a download
    // still under way.
    ASSERT_TRUE(WaitUntil([&] { return failures == 1; }, 5000));
    eager.Load(missing, QSize(32, 18));
    // Two more than before: the failed attempt and the retry.
    EXPECT_TRUE(WaitUntil([&] { return HitsOf("/img/missing.png") == before + 2; }, 5000))
        << "once the while is over the address is fetched anew";
}

TEST_F(ImageExTest, FetchesOnlyWebAddresses)
{
    const QString local = QDir(cache.path()).filePath("local.png");
    // A real, readable picture, so its address is refused for its scheme and not for missing
    // content.
    QImage(8, 8, QImage::Format_RGB32).save(local);
    const QString rerouted = server.BaseUrl().toString().replace("http://", "ftp://") + "/img/x.png";
    ImageEx loader(cache.path());

    for (const QUrl& url : { QUrl::fromLocalFile(local), QUrl(rerouted), QUrl("data:image/png;base64,AAAA"),
                              QUrl("http:///img/x.png"), QUrl() }) {
        SCOPED_TRACE(url.toString().toStdString());
        EXPECT_TRUE(loader.Load(url, QSize(8, 8)).isNull());
        // No event loop has turned since Load, so the refusal is decided inside the call itself.
        // The empty address is treated the same way.
        EXPECT_EQ(loader.StateOf(url), ImageEx::State::Failed);
    }
    EXPECT_EQ(loader.ActiveDownloads(), 0);
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(ImageExTest, BoundsConcurrentDownloadsAndServesTheNewestRequestFirst)
{
    // Held answers keep their downloads open until ReleaseHeld, so the limit can be observed at
    // leisure.
    server.RoutePrefix("GET", "/held/", [](const RecordedRequest&) { return Png().Held(); });
    ImageEx loader(cache.path());
    loader.SetMaxConcurrentDownloads(2);
    QList<QUrl> urls;
    for (int i = 0; i < 5; ++i) {
        urls << At(QStringLiteral("/held/%1.png").arg(i));
        loader.Load(urls.last(), QSize(16, 9));
    }
    ASSERT_TRUE(server.WaitForRequests(2));
    WaitUntil([] { return false; }, 100);
    // Images 0 and 1 take both slots while 2, 3 and 4 wait. The pause before this gives a third
    // request time to show up.
    EXPECT_EQ(server.Requests().size(), 2);
    EXPECT_EQ(loader.ActiveDownloads(), 2);
    EXPECT_EQ(loader.StateOf(urls[4]), ImageEx::State::Queued);

    // Asked again, image 2 moves ahead of 4 and 3.
    loader.Load(urls[2], QSize(16, 9));
    ASSERT_TRUE(WaitUntil([&] {
        // Released on every round, because each finished download lets a queued one start, and its
        // answer is held in turn.
        server.ReleaseHeld();
        return std::all_of(urls.begin(), urls.end(), [&](const QUrl& u) { return loader.StateOf(u) == ImageEx::State::Ready; });
    }, 5000));
    QStringList order;
    for (const RecordedRequest& request : server.Requests())
        order << request.path;
    EXPECT_EQ(order.mid(0, 2), (QStringList{ "/held/0.png", "/held/1.png" }));
    EXPECT_EQ(order.at(2), "/held/2.png");
    // Among those left waiting the newest goes first, so 4 comes before 3 and the full order is 0,
    // 1, 2, 4, 3.
    EXPECT_EQ(order.mid(3), (QStringList{ "/held/4.png", "/held/3.png" }));
}

} // namespace
