/*
 * Checks how RemoteImages fetches pictures, against a local HTTP server that counts requests. Get
 * answers at once, with a null pixmap until the picture is in; the Loaded signal tells when to ask
 * again. The tests therefore ask, wait in the event loop, then ask once more and compare the
 * request count to see what was really fetched.
 */
#include "Helpers/RemoteImages.h"

#include "FakeHttpServer.h"
#include "PngImages.h"
#include "WaitUntil.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;

class RemoteImagesTest : public testing::Test {
protected:
    RemoteImagesTest()
    {
        server.Route("GET", "/red.png", [](const CorvaneFakes::RecordedRequest&) {
            return FakeResponse::Text(CorvaneFakes::SolidPng(4, 3, Qt::red), 200, "image/png");
        });
        // Status and content type both claim a picture, so this failure shows only when the body
        // is decoded.
        server.Route("GET", "/broken.png", [](const CorvaneFakes::RecordedRequest&) {
            return FakeResponse::Text("not a picture", 200, "image/png");
        });
        // Held keeps the answer back until ReleaseHeld, which leaves a fetch pending for as long
        // as a test needs.
        server.Route("GET", "/slow.png", [](const CorvaneFakes::RecordedRequest&) {
            return FakeResponse::Text(CorvaneFakes::SolidPng(2, 2, Qt::blue), 200, "image/png").Held();
        });
    }

    QUrl At(const char* path) const { return server.BaseUrl().resolved(QUrl(QString::fromLatin1(path))); }

    FakeHttpServer server;
};

TEST_F(RemoteImagesTest, APictureArrivesOnceAndIsKept)
{
    Corvane::RemoteImages images;
    QList<QUrl> loaded;
    QObject::connect(&images, &Corvane::RemoteImages::Loaded, [&](const QUrl& address) { loaded.append(address); });

    EXPECT_TRUE(images.Get(At("/red.png")).isNull());
    EXPECT_TRUE(images.Get(At("/red.png")).isNull()); // asked while on its way: no second fetch
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return !loaded.isEmpty(); }));

    const QPixmap picture = images.Get(At("/red.png"));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(4, 3));
    EXPECT_EQ(picture.toImage().pixelColor(1, 1), QColor(Qt::red));
    // One signal for two early calls, carrying the address that was asked for, so a listener can
    // tell which picture arrived.
    EXPECT_EQ(loaded, QList<QUrl>{At("/red.png")});
    EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(RemoteImagesTest, WhatFailsOrIsNoWebAddressIsNotAskedAgainAtOnce)
{
    Corvane::RemoteImages images;
    int loaded = 0;
    QObject::connect(&images, &Corvane::RemoteImages::Loaded, [&] { ++loaded; });

    EXPECT_TRUE(images.Get(At("/broken.png")).isNull());
    EXPECT_TRUE(images.Get(At("/missing.png")).isNull());
    EXPECT_TRUE(images.Get(QUrl(QStringLiteral("file:///etc/hostname"))).isNull());
    // Two, not three: the file address never becomes a request to the server.
    ASSERT_TRUE(server.WaitForRequests(2));
    // The red picture is asked last, so once it is in, both failures have been answered.
    images.Get(At("/red.png"));
    ASSERT_TRUE(CorvaneFakes::WaitUntil([&] { return loaded == 1; }));

    EXPECT_TRUE(images.Get(At("/broken.png")).isNull());
    EXPECT_TRUE(images.Get(At("/missing.png")).isNull());
    // Broken, missing and red make three. The repeated calls for the two failures add none.
    EXPECT_EQ(server.Requests().size(), 3);
}

// The owner may go while a picture is still on its way: it hears nothing more of it.
TEST_F(RemoteImagesTest, AFetchOnItsWayEndsWithItsOwner)
{
    auto images = std::make_unique<Corvane::RemoteImages>();
    int loaded = 0;
    QObject::connect(images.get(), &Corvane::RemoteImages::Loaded, [&] { ++loaded; });
    images->Get(At("/slow.png"));
    // The request has to reach the server before the owner goes, or the test would not cover a
    // fetch that is under way.
    ASSERT_TRUE(server.WaitForRequests(1));

    images.reset();
    server.ReleaseHeld();
    // The condition is never true, so this simply runs the event loop for 200 ms, giving the
    // released answer time to arrive and a wrong signal time to be counted. The result is ignored
    // for that reason.
    CorvaneFakes::WaitUntil([] { return false; }, 200);
    EXPECT_EQ(loaded, 0);
}

} // namespace
