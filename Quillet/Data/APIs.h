#pragma once

#include "Data/Crypto.h"
#include "Data/Donation.h"
#include "Data/Donor.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace Quillet::Data {

// A document could not be fetched or is not the expected list.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The maker's two documents behind the donation dialog: the coins that take donations and the
// donations made. Both are JSON lists fetched with a plain GET (no headers, no credentials)
// below the configured document host.
namespace APIs {

// The configuration value "donations.documentsRoot". It must be https; plain http is taken only
// for this machine (the stand-in services). Throws DocumentError for any other address.
QUrl firebase_base_url();

// The address of a document below the base address.
QUrl DocumentUrl(const QString& path);

namespace Cryptos {
inline const QString ep = QStringLiteral("cryptos.json");
QCoro::Task<QList<Crypto>> GetCryptos();
} // namespace Cryptos

namespace Donations {
inline const QString ep = QStringLiteral("donations.json");
QCoro::Task<QList<Donor>> GetDonors();

// One row per donor, in the order of each donor's first donation. Donors are told apart by
// their e-mail address, compared without regard to letter case; a donation without an address
// is a donor of its own. With `filterByMonth` only the donations of the month and year of `now`
// count.
QList<Donation> Parse(const QList<Donor>& donors, bool filterByMonth, const QDateTime& now);

// The shown ranking for the period chosen: 0 this month, 1 all time; nullopt for any other
// choice. Rows are ordered by converted total, highest first, then by newest donation; the
// first three get the places 0, 1 and 2.
std::optional<QList<Donation>> Rank(const QList<Donor>& donors, int period, const QDateTime& now);
} // namespace Donations

} // namespace APIs

} // namespace Quillet::Data
