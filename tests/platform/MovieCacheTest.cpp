/*
 * Plays animated pictures from a local fake server through MovieCache, which gets its data from
 * the same ImageEx loader that serves still pictures. Movie returns null at first and starts the
 * download, so the tests ask again until a movie appears or HasFailed turns true. The server's
 * record of requests then shows whether the two classes shared a download, kept a result or tried
 * again.
 */
#include "MovieCache.h"

#include "FakeHttpServer.h"
#include "ImageEx.h"
#include "PngImages.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QMovie>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using CorvaneFakes::WaitUntil;

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using Platform::ImageEx;
using Platform::MovieCache;

// A 1x1 GIF of two frames, as an animated emote is sent.
QByteArray TwoFrameGif()
{
    const QByteArray header = QByteArray::fromHex("47494638396101000100800000000000ffffff"
                                                  "21ff0b4e45545343415045322e300301000000");
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c00000000010001000002014400");
    // A second copy of the same frame is enough to make the picture an animation.
    return header + frame + frame + QByteArray::fromHex("3b");
}

class MovieCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running without a usable cache
        // directory.
        ASSERT_TRUE(cache.isValid());
        server.Route("GET", "/wave.gif", [](const RecordedRequest&) {
            return FakeResponse::Text(TwoFrameGif(), 200, "image/gif");
        });
        server.Route("GET", "/still.png", [](const RecordedRequest&) {
            return FakeResponse::Text(CorvaneFakes::SolidPng(8, 8, Qt::green), 200, "image/png");
        });
        server.Route("GET", "/junk", [](const RecordedRequest&) { return FakeResponse::Text("not a picture"); });
    }

    QUrl At(const QString& path) const { return server.BaseUrl().resolved(QUrl(path)); }

    // Counts what reached the server, so an answer from memory or disk adds nothing.
    int HitsOf(const QString& path) const
    {
        int hits = 0;
        for (const RecordedRequest& request : server.Requests())
            hits += request.path == path ? 1 : 0;
        return hits;
    }

    // Asks until the movie is there or the address gives none.
    std::shared_ptr<QMovie> Wait(const QUrl& url)
    {
        std::shared_ptr<QMovie> movie = movies.Movie(url);
        // The assignment inside the condition keeps the movie that ended the wait. Null comes back
        // when the address failed or time ran out, so callers check HasFailed to tell the two
        // apart.
        WaitUntil([&] { return (movie = movies.Movie(url)) || movies.HasFailed(url); });
        return movie;
    }

    // Members are built in this order and destroyed in reverse: the loader needs the directory's
    // path, and the movies need the loader.
    QTemporaryDir cache;
    FakeHttpServer server;
    ImageEx loader { cache.path() };
    MovieCache movies { loader };
};

TEST_F(MovieCacheTest, SharesOneRunningMovieAndOneDownloadWithTheStillPicture)
{
    const QUrl url = At(QStringLiteral("/wave.gif"));
    QList<QUrl> loaded;
    // Connected before the first ask, so the signal cannot be missed.
    QObject::connect(&movies, &MovieCache::Loaded, [&](const QUrl& u) { loaded << u; });
    EXPECT_EQ(movies.Movie(url), nullptr) << "the first ask starts the download";
    EXPECT_TRUE(loader.Load(url, QSize(8, 8)).isNull()) << "the still picture waits for the same download";
    std::shared_ptr<QMovie> first = Wait(url);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loaded, QList<QUrl> { url });
    EXPECT_EQ(first->state(), QMovie::Running);
    EXPECT_EQ(movies.Movie(url), first);
    EXPECT_FALSE(loader.Load(url, QSize(8, 8)).isNull());

    // Drops the test's own hold on the movie, so the next ask cannot succeed merely because the
    // test kept it alive.
    first.reset();
    const std::shared_ptr<QMovie> again = movies.Movie(url);
    ASSERT_NE(again, nullptr) << "played again from memory";
    EXPECT_EQ(HitsOf(QStringLiteral("/wave.gif")), 1);
}

TEST_F(MovieCacheTest, AStillPictureGivesNoMovieButStaysForTheLoader)
{
    const QUrl url = At(QStringLiteral("/still.png"));
    EXPECT_EQ(Wait(url), nullptr);
    EXPECT_TRUE(movies.HasFailed(url));
    EXPECT_EQ(loader.IsAnimated(url), false);
    // The data gave no movie but is still a good picture, and the single request counted below
    // served both uses.
    EXPECT_FALSE(loader.Load(url, QSize()).isNull());
    EXPECT_EQ(movies.Movie(url), nullptr);
    EXPECT_EQ(HitsOf(QStringLiteral("/still.png")), 1);
}

TEST_F(MovieCacheTest, AFailedAddressRestsAWhileAndIsThenTriedAgain)
{
    // Short enough to wait for, yet long enough for the checks right after the failure to run
    // while the address is still resting.
    loader.SetRetryDelay(std::chrono::milliseconds(300));
    // Two kinds of failure: an answer that is no picture, and a path with no route on the server.
    for (const QString& path : { QStringLiteral("/junk"), QStringLiteral("/missing") }) {
        SCOPED_TRACE(path.toStdString());
        const QUrl url = At(path);
        EXPECT_EQ(Wait(url), nullptr);
        EXPECT_TRUE(movies.HasFailed(url));
        EXPECT_EQ(movies.Movie(url), nullptr);
        EXPECT_EQ(HitsOf(path), 1) << "not fetched again at once";
        EXPECT_TRUE(WaitUntil([&] { return !movies.HasFailed(url); }, 2000));
        // Asked only to start the second download; the result is seen in the request count.
        movies.Movie(url);
        EXPECT_TRUE(WaitUntil([&] { return HitsOf(path) == 2; }, 2000)) << "tried again after the while";
    }
    for (const char* address : { "file:///etc/hostname", "javascript:alert(1)", "ftp://127.0.0.1/x.gif" })
        EXPECT_EQ(movies.Movie(QUrl(QString::fromLatin1(address))), nullptr) << address;
    // Two paths with two requests each make four.
    EXPECT_EQ(server.Requests().size(), 4) << "other schemes are never fetched";
}

} // namespace
