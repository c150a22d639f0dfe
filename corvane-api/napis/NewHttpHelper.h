#pragma once

#include "HttpContent.h"

#include <QString>

#include <qcoro/qcorotask.h>

// The transports of the calls that carry the account token as a Bearer token. Each sends
// "Authorization: Bearer <token>" (left out for an empty token) and "Client-ID" (left out for an
// empty client id) and nothing else of its own, keeps the content's type, and raises
// napis::Exceptions::TwitchException for a reply outside 200 to 299. Other failures as in
// HttpHelper.h.
namespace CorvaneApi::napis::NewHttpHelper {

QCoro::Task<QString> GetStringAsync(QString url, QString access_token, QString client_id);
QCoro::Task<QString> PostAsync(QString url, QString access_token, QString client_id, HttpContent content);
QCoro::Task<QString> PutAsync(QString url, QString access_token, QString client_id, HttpContent content);
QCoro::Task<QString> DeleteAsync(QString url, QString access_token, QString client_id, HttpContent content);

} // namespace CorvaneApi::napis::NewHttpHelper
