#include "Data/CloudSettings.h"

#include "Config/AppConfig.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace Corvane {

namespace {

// The body of a successful answer, or nullopt.
//
// The bound aborts the reply from inside the timer's signal, and the abort finishes the reply
// at once, so this coroutine (and whatever awaits it) resumes inside that signal. The manager,
// the reply and the timer therefore live on the heap and go with deleteLater: nothing that is
// still emitting is destroyed under its own feet.
QCoro::Task<std::optional<QByteArray>> fetch(QUrl url, std::chrono::milliseconds timeout)
{
    auto* manager = new QNetworkAccessManager;
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    QNetworkReply* reply = manager->get(request);
    auto* limit = new QTimer(manager);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, &QNetworkReply::abort);
    limit->start(timeout);
    co_await reply;
    limit->stop();
    manager->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return std::nullopt;
    co_return reply->readAll();
}

} // namespace

QUrl CloudSettings::data_url()
{
    return Shared::AppConfig::Url("features.documentUrl");
}

std::shared_ptr<AppSettings> CloudSettings::Fallback()
{
    auto settings = std::make_shared<AppSettings>();
    settings->ShowAd = true;
    settings->NativeLogin = true;
    settings->AdSettings = std::make_shared<Adsettings>();
    settings->AdSettings->Adduplex = true;
    settings->AdSettings->Adsjumbo = true;
    settings->AdSettings->MicAd = false;
    settings->AdSettings->AffiliateAd = false;
    return settings;
}

QCoro::Task<std::shared_ptr<AppSettings>> CloudSettings::GetData()
{
    try {
        const auto body = co_await fetch(data_url(), _timeout);
        if (!body)
            co_return Fallback();
        const auto json = CorvaneApi::Json::ParseText(std::string_view(body->constData(), body->size()));
        if (json.is_null())
            co_return Fallback();
        co_return std::make_shared<AppSettings>(CorvaneApi::Json::FromJson<AppSettings>(json));
    } catch (...) {
        co_return Fallback();
    }
}

std::chrono::milliseconds CloudSettings::Timeout()
{
    return _timeout;
}

void CloudSettings::SetTimeout(std::chrono::milliseconds timeout)
{
    _timeout = timeout;
}

} // namespace Corvane
