#include "MovieCache.h"

#include "FakeHttpServer.h"
#include "PngImages.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QMovie>

#include <gtest/gtest.h>

using CorvaneFakes::WaitUntil;

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using Platform::MovieCache;

class MovieCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Route("GET", "/ok.png", [](const RecordedRequest&) {
            return FakeResponse::Text(CorvaneFakes::SolidPng(8, 8, Qt::green), 200, "image/png");
        });
        server.Route("GET", "/junk", [](const RecordedRequest&) { return FakeResponse::Text("not a picture"); });
    }

    QUrl At(const QString& path) const { return server.BaseUrl().resolved(QUrl(path)); }

    int HitsOf(const QString& path) const
    {
        int hits = 0;
        for (const RecordedRequest& request : server.Requests())
            hits += request.path == path ? 1 : 0;
        return hits;
    }

    // Asks until the movie is there or the address failed.
    std::shared_ptr<QMovie> Wait(const QUrl& url)
    {
        std::shared_ptr<QMovie> movie = movies.Movie(url);
        WaitUntil([&] { return (movie = movies.Movie(url)) || movies.HasFailed(url); });
        return movie;
    }

    FakeHttpServer server;
    MovieCache movies;
};

TEST_F(MovieCacheTest, SharesOneRunningMovieAndKeepsTheBytesForTheNext)
{
    const QUrl url = At(QStringLiteral("/ok.png"));
    QList<QUrl> loaded;
    QObject::connect(&movies, &MovieCache::Loaded, [&](const QUrl& u) { loaded << u; });
    EXPECT_EQ(movies.Movie(url), nullptr) << "the first ask starts the download";
    std::shared_ptr<QMovie> first = Wait(url);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(loaded, QList<QUrl>{url});
    EXPECT_EQ(first->state(), QMovie::Running);
    EXPECT_EQ(first->currentImage().size(), QSize(8, 8));
    EXPECT_EQ(movies.Movie(url), first);

    first.reset();
    const std::shared_ptr<QMovie> again = movies.Movie(url);
    ASSERT_NE(again, nullptr) << "played again from memory";
    EXPECT_EQ(HitsOf(QStringLiteral("/ok.png")), 1);
}

TEST_F(MovieCacheTest, RemembersAddressesThatCannotBePlayed)
{
    for (const QString& path : {QStringLiteral("/junk"), QStringLiteral("/missing")}) {
        const QUrl url = At(path);
        EXPECT_EQ(Wait(url), nullptr) << path.toStdString();
        EXPECT_TRUE(movies.HasFailed(url));
        EXPECT_EQ(movies.Movie(url), nullptr);
        EXPECT_EQ(HitsOf(path), 1) << "a failed address is not fetched again";
    }
    for (const char* address : {"file:///etc/hostname", "javascript:alert(1)", "ftp://127.0.0.1/x.gif"})
        EXPECT_EQ(movies.Movie(QUrl(QString::fromLatin1(address))), nullptr) << address;
    EXPECT_EQ(server.Requests().size(), 2) << "other schemes are never fetched";
}

} // namespace
