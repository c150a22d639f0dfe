/*
 * Turns playlist text into an HlsInfo in one pass over its lines. Tags fill state that the next
 * address line consumes: date and duration hold for one segment, while the initialisation section
 * stays in force until another map tag. Parse works on text alone; ParseHls downloads first, then
 * hands Parse the address the download ended at as the base.
 */
#include "HlsParser.h"

#include "PlaylistDownload.h"

#include <QRegularExpression>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace Corvane::HlsParser {
namespace {

// What the tags before an address said about its segment.
struct Pending {
    std::optional<QDateTime> date;
    std::optional<double> duration;
};

QString TagValue(QStringView line, QLatin1String tag)
{
    return line.mid(tag.size()).trimmed().toString();
}

// Malformed and negative numbers read as 0, the same value as a tag that is absent.
double ReadNumber(QStringView text)
{
    bool ok = false;
    // QString's reading of numbers is the C locale's, never the user's.
    const double value = text.trimmed().toDouble(&ok);
    return ok && value >= 0 ? value : 0;
}

// Text in neither form gives an invalid date, and Parse then works the start out from the segment
// before.
QDateTime ReadDate(const QString& text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    return date;
}

// The URI attribute of an EXT-X-MAP tag.
QString MapUri(const QString& attributes)
{
    // The name must follow the start or a comma, so an attribute whose name merely ends in URI
    // does not match.
    static const QRegularExpression uri(QStringLiteral(R"re((?:^|,)URI="([^"]*)")re"));
    const QRegularExpressionMatch match = uri.match(attributes);
    return match.hasMatch() ? match.captured(1) : QString();
}

std::optional<QString> Resolve(const QUrl& base, const QString& address)
{
    const QUrl resolved = base.resolved(QUrl(address.trimmed()));
    const QString scheme = resolved.scheme();
    if (!resolved.isValid() || resolved.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return resolved.toString();
}

} // namespace

HlsInfo Parse(const QString& text, const QUrl& base)
{
    static const QLatin1String kDate("#EXT-X-PROGRAM-DATE-TIME:");
    static const QLatin1String kInf("#EXTINF:");
    static const QLatin1String kTarget("#EXT-X-TARGETDURATION:");
    static const QLatin1String kSequence("#EXT-X-MEDIA-SEQUENCE:");
    static const QLatin1String kMap("#EXT-X-MAP:");
    static const QLatin1String kPrefetch("#EXT-X-TWITCH-PREFETCH:");
    static const QLatin1String kEnd("#EXT-X-ENDLIST");
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));

    HlsInfo info;
    info.SourceUrl = base.toString();
    Pending pending;
    qint64 sequence = 0;
    QString init;
    for (const QString& raw : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QStringView line = QStringView(raw).trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(kDate, Qt::CaseInsensitive)) {
            pending.date = ReadDate(TagValue(line, kDate));
        } else if (line.startsWith(kInf, Qt::CaseInsensitive)) {
            const QStringView value = line.mid(kInf.size());
            // The title after the comma is cut off. With no comma indexOf gives -1, for which left
            // returns the whole view.
            pending.duration = ReadNumber(value.left(value.indexOf(u',')));
        } else if (line.startsWith(kTarget, Qt::CaseInsensitive)) {
            info.TargetDuration = ReadNumber(line.mid(kTarget.size()));
        } else if (line.startsWith(kSequence, Qt::CaseInsensitive)) {
            sequence = line.mid(kSequence.size()).trimmed().toLongLong();
        } else if (line.startsWith(kMap, Qt::CaseInsensitive)) {
            init = Resolve(base, MapUri(TagValue(line, kMap))).value_or(QString());
        } else if (line.startsWith(kPrefetch, Qt::CaseInsensitive)) {
            const QString address = TagValue(line, kPrefetch);
            // An empty reference would resolve to the playlist's own address, so it is ruled out
            // first.
            if (const auto resolved = address.isEmpty() ? std::nullopt : Resolve(base, address))
                info.PrefectSegments.append(HlsSegment{QDateTime(), *resolved, 0, 0, init});
        } else if (line.compare(kEnd, Qt::CaseInsensitive) == 0) {
            info.EndList = true;
        } else if (!line.startsWith(u'#')) {
            HlsSegment segment;
            // The number advances for a segment that is dropped below as well, so those after it
            // keep their place in the playlist's count.
            segment.Sequence = sequence++;
            segment.Duration = pending.duration.value_or(0);
            segment.InitUrl = init;
            // The segment's own date wins. Otherwise a previous start of 12:00:00.000 and a
            // duration of 2.002 s give 12:00:02.002.
            if (pending.date && pending.date->isValid())
                segment.StartTime = *pending.date;
            else if (!info.Segments.isEmpty() && info.Segments.last().StartTime.isValid())
                // A date holds for its segment; those after it follow on without a gap.
                segment.StartTime = info.Segments.last().StartTime.addMSecs(qRound64(info.Segments.last().Duration * 1000));
            // Cleared before the address is checked, so a dropped segment does not leave its date
            // or duration to the next one.
            pending = {};
            if (const auto resolved = Resolve(base, line.toString())) {
                segment.SourceUrl = *resolved;
                info.Segments.append(segment);
            }
        }
    }
    return info;
}

QCoro::Task<HlsInfo> ParseHls(QString url)
{
    const Platform::PlaylistDownload download = co_await Platform::PlaylistDownload::Get(QUrl(url));
    if (!download.ok)
        throw std::runtime_error("The playlist could not be downloaded");
    HlsInfo info = Parse(download.text, download.finalUri);
    // Parse stored the address after redirects; re-reads should start from the one asked for.
    info.SourceUrl = url;
    co_return info;
}

} // namespace Corvane::HlsParser
