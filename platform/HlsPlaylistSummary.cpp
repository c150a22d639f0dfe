/*
 * Reads an HLS playlist line by line into a summary. Parse checks the header, then pairs each
 * stream information line with the address line after it, using Attribute to pick out the
 * bandwidth. Other tags are skipped, apart from the target duration and the end mark, and a text
 * without the header gives a summary with isPlaylist false.
 */
#include "HlsPlaylistSummary.h"

#include "MediaNetwork.h"

#include <QStringList>

namespace Platform {
namespace {

// The value of one attribute of a tag's attribute list (NAME=value, NAME="quoted"), or an
// empty text. Quoted values may hold commas, so the list is walked rather than split.
QString Attribute(QStringView list, QStringView name)
{
    // For BANDWIDTH=800000,CODECS="a,b" the first turn reads 800000 and steps past the comma; the
    // second takes a,b whole, because it ends at the closing quote. Whole names are compared, so
    // AVERAGE-BANDWIDTH does not pass for BANDWIDTH.
    qsizetype i = 0;
    while (i < list.size()) {
        const qsizetype equals = list.indexOf(u'=', i);
        if (equals < 0)
            return {};
        const QStringView key = list.mid(i, equals - i).trimmed();
        qsizetype end = equals + 1;
        QStringView value;
        if (end < list.size() && list[end] == u'"') {
            const qsizetype close = list.indexOf(u'"', end + 1);
            // A quote that is never closed takes the rest of the list as its value.
            const qsizetype stop = close < 0 ? list.size() : close;
            value = list.mid(end + 1, stop - end - 1);
            end = close < 0 ? list.size() : close + 1;
        } else {
            const qsizetype comma = list.indexOf(u',', end);
            const qsizetype stop = comma < 0 ? list.size() : comma;
            value = list.mid(end, stop - end).trimmed();
            end = stop;
        }
        if (key == name)
            return value.toString();
        const qsizetype comma = list.indexOf(u',', end);
        if (comma < 0)
            return {};
        i = comma + 1;
    }
    return {};
}

} // namespace

HlsPlaylistSummary HlsPlaylistSummary::Parse(const QString& text, const QUrl& address)
{
    HlsPlaylistSummary summary;
    QStringView body(text);
    // trimmed does not remove a byte order mark, which would hide the header.
    if (body.startsWith(u'\xFEFF'))
        body = body.mid(1);
    body = body.trimmed();
    if (!body.startsWith(QLatin1String("#EXTM3U")))
        return summary;
    summary.isPlaylist = true;

    // The stream information line waiting for the address line that follows it.
    bool pending = false;
    quint32 pendingBandwidth = 0;
    for (QStringView line : body.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("#EXT-X-STREAM-INF:"))) {
            bool ok = false;
            const quint32 bandwidth = Attribute(line.mid(18), u"BANDWIDTH").toUInt(&ok);
            pending = true;
            // A missing or unreadable BANDWIDTH gives 0, and the variant is still listed.
            pendingBandwidth = ok ? bandwidth : 0;
        } else if (line.startsWith(QLatin1String("#EXT-X-TARGETDURATION:"))) {
            bool ok = false;
            const double seconds = line.mid(22).toDouble(&ok);
            if (ok && seconds > 0)
                summary.targetDuration = seconds;
        } else if (line == QLatin1String("#EXT-X-ENDLIST")) {
            summary.hasEndList = true;
        } else if (!line.startsWith(u'#') && pending) {
            const QUrl uri = address.resolved(QUrl(line.toString()));
            if (IsMediaAddress(uri))
                summary.variants.append({pendingBandwidth, uri});
            // Cleared even when the address was refused, so a later address line is not paired
            // with this bandwidth.
            pending = false;
        }
    }
    return summary;
}

} // namespace Platform
