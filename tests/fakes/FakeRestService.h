#pragma once

#include "FakeHttpServer.h"

#include <QByteArray>
#include <QString>

namespace CorvaneFakes {

// The service's REST paths for users, bits and chat properties on a FakeHttpServer:
// - GET /helix/users?id=<id> or ?login=<login>: {"data": [the user]} for the one known user
//   (id "12345", login "viewer"), {"data": []} for anyone else; 401 without a Bearer token.
// - GET /v5/users/<id>/bits/balance, GET /v5/bits/actions?channel_id=<id> and
//   GET /v5/chat/<id>/properties: the bodies below, for any id; 401 without an OAuth token.
class FakeRestService {
public:
    static inline const QString UserId = QStringLiteral("12345");
    static inline const QString UserLogin = QStringLiteral("viewer");
    static const QByteArray UserBody;
    static const QByteArray BalanceBody;
    static const QByteArray ActionsBody;
    static const QByteArray ChatPropertiesBody;

    explicit FakeRestService(FakeHttpServer& server);
};

} // namespace CorvaneFakes
