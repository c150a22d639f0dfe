#pragma once

#include "HttpContent.h"
#include "StreamSource.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

// The transports of the service client. Each sends one request with its own fixed headers and
// returns the reply body as text. Headers whose value would be empty are left out where noted
// ("Authorization" follows the token, "Client-ID" the client id). The token-carrying transports
// raise napis::Exceptions::TwitchException for a reply outside 200 to 299; the plain GETs
// return any reply's body. Every transport may also fail with NetworkError (no reply),
// HeaderValueError (a value with a control character) and std::invalid_argument (an address
// that is not an absolute http or https URL).
namespace CorvaneApi::HttpHelper {

// A desktop browser's identification, sent as the user agent.
extern const QString UserAgent;

// GET with "user-agent" and "X-Device-Id"; no status test.
QCoro::Task<QString> GetStringAsync(QString url);

// GET with "user-agent", "Client-ID" and "X-Device-Id"; no status test.
QCoro::Task<QString> GetStringAsync(QString url, QString clientId);

// GET with "user-agent", "Authorization: OAuth <token>", "Client-ID" and "X-Device-Id".
QCoro::Task<QString> GetStringAsync(QString url, QString access_token, QString client_id);

// POST with "User-Agent", "Accept-Language", "Authorization: OAuth <token>", "Client-ID" and
// "X-Device-Id"; text content goes out as "application/json".
QCoro::Task<QString> PostAsync(QString url, QString access_token, QString client_id, HttpContent content);

// POST with "User-Agent" only; the content keeps its type.
QCoro::Task<QString> PostAsync(QString url, HttpContent content);

// POST with "user-agent", "Authorization: OAuth <token>", "Client-ID" and "X-Device-Id"; text
// content goes out as "application/json".
QCoro::Task<QString> PostAsync2(QString url, QString access_token, QString client_id, HttpContent content);

// PUT, headers and content as PostAsync2.
QCoro::Task<QString> PutAsync(QString url, QString access_token, QString client_id, HttpContent content);

// DELETE with "Authorization: OAuth <token>", "Client-ID" and "X-Device-Id" and no user agent;
// the content is optional, text content goes out as "application/json".
QCoro::Task<QString> DeleteAsync(QString url, QString access_token, QString client_id,
                                 std::optional<HttpContent> content);

// The id of this installation: the MD5 hex digest of a random id made on first use and kept in
// the settings. It is read anew on every call.
QString GetDeviceId();

// The pairs of a query string: everything up to the first "?" is dropped, pieces are split at
// "&", a value is URL-decoded ("+" is a blank) when its piece has exactly one "=" and empty
// otherwise, and keys stay as written. A key given twice throws std::invalid_argument.
QMap<QString, QString> ParseQueryString(const QString& s);

// Master playlists (HttpHelperPlaylists.cpp): the variants of a live playlist's text, served at
// `address` (relative variant addresses resolve against it); and the variants of the playlist
// at `url`, fetched with a plain GET, with the automatic entry. The fetch never fails: without a
// successful reply the list is empty.
QList<StreamSource> GetStreamSrcFromM3u8(QString dat, QUrl address = QUrl());
QCoro::Task<QList<StreamSource>> GetStreamSrcFromM3u8(QUrl url);

} // namespace CorvaneApi::HttpHelper
