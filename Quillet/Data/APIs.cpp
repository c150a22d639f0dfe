/*
 * Fetches JSON lists of donors and crypto entries from a configured root address and turns donor
 * records into ranked rows. Addresses are built by DocumentUrl, which checks the root's scheme
 * first, and fetchList downloads and parses. Parse groups donors by email and summarise folds each
 * group into one row, which Rank then sorts. The ranking functions take the current time as an
 * argument and do no fetching.
 */
#include "Data/APIs.h"

#include "Config/AppConfig.h"

#include <QHash>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcoronetworkreply.h>

#include <algorithm>

namespace Quillet::Data::APIs {

namespace {

constexpr int TransferTimeoutMs = 100000;

// No name lookup is done: a host other than localhost counts only if it is written as a loopback
// address, such as 127.0.0.1.
bool onThisMachine(const QUrl& url)
{
    if (url.host() == QLatin1String("localhost"))
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

template <typename T>
QCoro::Task<QList<T>> fetchList(QUrl url)
{
    // The manager lives in the coroutine's frame and owns the reply, so both last until the body
    // is read and go when the coroutine ends.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    co_await reply;
    // Without an HTTP response the attribute is empty and converts to 0, which the range check
    // rejects.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        throw DocumentError("The document could not be fetched.");
    const QByteArray body = reply->readAll();
    try {
        const auto json = CorvaneApi::Json::ParseText(std::string_view(body.constData(), body.size()));
        if (!json.is_array())
            throw DocumentError("The document is not a list.");
        co_return CorvaneApi::Json::FromJson<QList<T>>(json);
    } catch (const DocumentError&) {
        throw;
    } catch (const std::exception& e) {
        // Parser and conversion errors become DocumentError too, so callers have one type to catch
        // for a bad document.
        throw DocumentError(e.what());
    }
}

// Months are compared in local time: 23:30 UTC on 31 March already counts as April where the clock
// is two hours ahead.
bool sameMonth(const QDateTime& when, const QDateTime& now)
{
    const QDate day = when.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    return day.month() == today.month() && day.year() == today.year();
}

// The group must not be empty, since its first record is read at once. Email and name come from
// the first record in document order, while currency, recent value and date come from the newest.
// The note is the newest one present, so it may belong to an older gift than the recent value.
Donation summarise(const QList<const Donor*>& records)
{
    Donation row;
    row.Email = records.front()->Email;
    row.Name = records.front()->Name;
    row.DonatedTimes = static_cast<qint32>(records.size());
    for (const Donor* record : records) {
        row.TotalConverted += record->Converted;
        row.Total += record->Value;
    }
    // Newest first; equal dates keep the document's order.
    QList<const Donor*> newest = records;
    std::stable_sort(newest.begin(), newest.end(),
                     [](const Donor* a, const Donor* b) { return a->Date > b->Date; });
    row.Currency = newest.front()->Currency;
    row.Recent = newest.front()->Value;
    row.RecentDate = newest.front()->Date;
    const auto noted = std::find_if(newest.begin(), newest.end(), [](const Donor* d) { return d->Note.has_value(); });
    row.RecentNote = noted != newest.end() ? *(*noted)->Note : QString();
    return row;
}

} // namespace

// Throws unless the root is https with a host, or plain http to this machine.
QUrl firebase_base_url()
{
    const QUrl base = Corvane::Shared::AppConfig::Url("donations.documentsRoot");
    const bool secure = base.scheme() == QLatin1String("https");
    const bool local = base.scheme() == QLatin1String("http") && onThisMachine(base);
    if ((!secure && !local) || base.host().isEmpty())
        throw DocumentError("The donation documents are fetched over https only.");
    return base;
}

QUrl DocumentUrl(const QString& path)
{
    QUrl base = firebase_base_url();
    // Resolving a relative path replaces whatever follows the last slash: "x" against /a/b would
    // give /a/x, but against /a/b/ it gives /a/b/x.
    if (!base.path().endsWith(QLatin1Char('/')))
        base.setPath(base.path() + QLatin1Char('/'));
    return base.resolved(QUrl(path));
}

namespace Cryptos {
QCoro::Task<QList<Crypto>> GetCryptos()
{
    co_return co_await fetchList<Crypto>(DocumentUrl(ep));
}
} // namespace Cryptos

namespace Donations {

QCoro::Task<QList<Donor>> GetDonors()
{
    co_return co_await fetchList<Donor>(DocumentUrl(ep));
}

// Groups hold pointers into the donors list, which must stay unchanged during the call; the
// returned rows are copies. Rows come in the order in which each donor first appears.
QList<Donation> Parse(const QList<Donor>& donors, bool filterByMonth, const QDateTime& now)
{
    QList<QList<const Donor*>> groups;
    QHash<QString, qsizetype> groupOfEmail;
    for (const Donor& donor : donors) {
        if (filterByMonth && !sameMonth(donor.Date, now))
            continue;
        // Records without an email cannot be matched to each other, so each becomes its own row.
        if (donor.Email.isEmpty()) {
            groups.append({&donor});
            continue;
        }
        const QString key = donor.Email.toCaseFolded();
        const auto found = groupOfEmail.constFind(key);
        if (found != groupOfEmail.constEnd()) {
            groups[*found].append(&donor);
        } else {
            // The size before the append is the index the new group is about to get.
            groupOfEmail.insert(key, groups.size());
            groups.append({&donor});
        }
    }
    QList<Donation> rows;
    rows.reserve(groups.size());
    for (const auto& group : groups)
        rows.append(summarise(group));
    return rows;
}

// Period 0 ranks the current month and period 1 all records; any other value gives nullopt, which
// differs from an empty ranking. Equal totals are ordered by the more recent gift.
std::optional<QList<Donation>> Rank(const QList<Donor>& donors, int period, const QDateTime& now)
{
    QList<Donation> rows;
    if (period == 0) {
        rows = Parse(donors, true, now);
        rows.removeIf([&](const Donation& row) { return !sameMonth(row.RecentDate, now); });
    } else if (period == 1) {
        rows = Parse(donors, false, now);
    } else {
        return std::nullopt;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Donation& a, const Donation& b) {
        if (a.TotalConverted != b.TotalConverted)
            return a.TotalConverted > b.TotalConverted;
        return a.RecentDate > b.RecentDate;
    });
    // The first three rows get indexes 0, 1 and 2; later rows keep the default.
    for (qsizetype i = 0; i < rows.size() && i < 3; ++i)
        rows[i].Index = static_cast<qint32>(i);
    return rows;
}

} // namespace Donations

} // namespace Quillet::Data::APIs
