/*
 * Serves the two donation documents from templates that are loaded once, when the routes are
 * registered, and completed on each request. The coins are expanded through the sample data, which
 * is captured by reference and must outlive the server.
 */
#include "DonationRoutes.h"

#include <FakeResponse.h>

#include <QDateTime>

namespace CorvaneFakeService::DonationRoutes {

namespace {

using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;

FakeResponse JsonBody(const Json& body)
{
    return FakeResponse::Json(QByteArray::fromStdString(body.dump()));
}

// Works on a copy, so the template keeps its day counts for the next request. A count of 3 asked
// for on 2 May becomes 29 April; an entry without a numeric count passes unchanged.
Json Dated(Json donations)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (Json& donation : donations) {
        const auto days = donation.find("dateDaysAgo");
        if (days == donation.end() || !days->is_number())
            continue;
        donation["date"] = now.addDays(-days->get<qint64>()).toString(Qt::ISODate).toStdString();
        donation.erase("dateDaysAgo");
    }
    return donations;
}

} // namespace

void Route(CorvaneFakes::FakeHttpServer& web, const SampleData& data)
{
    web.Route("GET", QStringLiteral("/corvane/donations/cryptos.json"),
              [&data, coins = data.Load(QStringLiteral("donations/cryptos.json"))](const RecordedRequest&) {
                  return JsonBody(data.Expand(coins, Json::object()));
              });
    web.Route("GET", QStringLiteral("/corvane/donations/donations.json"),
              [donations = data.Load(QStringLiteral("donations/donations.json"))](const RecordedRequest&) {
                  return JsonBody(Dated(donations));
              });
}

} // namespace CorvaneFakeService::DonationRoutes
