#pragma once

#include "ChatLines.h"
#include "ChatTicker.h"
#include "ImageService.h"
#include "NotificationEvents.h"
#include "PlaybackRoutes.h"
#include "SampleData.h"
#include "PointsTicker.h"
#include "ViewerCountTicker.h"
#include "WhisperReplier.h"

#include <FakeChatServer.h>
#include <FakeCommentsService.h>
#include <FakeGqlService.h>
#include <FakeHlsService.h>
#include <FakeHttpServer.h>
#include <FakeIdentityService.h>
#include <FakeLoginService.h>
#include <FakePubSubServer.h>
#include <FakeRestService.h>

#include <QString>
#include <QTimer>

namespace CorvaneFakeService {

// Every stand-in service the program talks to, on 127.0.0.1 with ports the system picks,
// answering from the sample data: GraphQL and the search index, the REST host (users, bits,
// chat properties, video comments, access tokens), the playlist service and its media, the
// identity and credential-login hosts, the web host (web site, pictures, chatters, settings
// documents, the feature document), the emote and badge services, the chat and the
// publish-subscribe sockets. A whisper sent to a sample channel comes back on the viewer's
// whispers topic, and the channel answers it a few seconds later.
class DemoServices {
public:
    // The demo account's sign-in: the credential login takes this user name and password (the
    // account's token is also accepted by the identity service).
    static const QString& DemoLogin();
    static const QString& DemoPassword();

    // Listens at once; throws std::runtime_error when a server cannot listen.
    explicit DemoServices(SampleData& data);
    DemoServices(const DemoServices&) = delete;
    DemoServices& operator=(const DemoServices&) = delete;

    // Makes the media with ffmpeg; an empty text on success, else what went wrong. Until then
    // (or without ffmpeg) everything but playback works.
    QString PrepareMedia();

    // The configuration that points every address of the program at these services.
    Json Config();
    // One line that says where the services listen.
    QString Summary();

private:
    void LoadComments();
    void ForgetRecords();

    SampleData& data_;
    CorvaneFakes::FakeGqlService gql_;
    CorvaneFakes::FakeHlsService hls_;
    CorvaneFakes::FakeHttpServer identity_;
    CorvaneFakes::FakeHttpServer login_;
    CorvaneFakes::FakeHttpServer web_;
    CorvaneFakes::FakeHttpServer emotes_;
    CorvaneFakes::FakeHttpServer badges_;
    CorvaneFakes::FakeChatServer chat_;
    CorvaneFakes::FakePubSubServer pubsub_;
    CorvaneFakes::FakeIdentityService identityService_{identity_};
    CorvaneFakes::FakeLoginService loginService_{login_};
    CorvaneFakes::FakeRestService restService_{hls_.Api()};
    CorvaneFakes::FakeCommentsService comments_{hls_.Api()};
    ImageService images_{web_, data_};
    PlaybackRoutes playback_{hls_, data_};
    ChatLines chatLines_{data_};
    ChatTicker chatTicker_{chat_, data_, chatLines_};
    ViewerCountTicker viewerCounts_{pubsub_, data_};
    NotificationEvents notifications_{pubsub_, data_};
    WhisperReplier whispers_{pubsub_, data_};
    PointsTicker points_{pubsub_, data_};
    QTimer forget_;
};

} // namespace CorvaneFakeService
