#include "M3u8Parser.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CorvaneApi::M3u8Parser {
namespace {

// Every pattern pins the line feed as the only line end, so "." also matches a carriage return
// and "$" matches at the end of the text or before a final line feed.
QRegularExpression Pattern(const char* body)
{
    QRegularExpression re(QStringLiteral("(*LF)") + QString::fromLatin1(body),
                          QRegularExpression::CaseInsensitiveOption
                              | QRegularExpression::UseUnicodePropertiesOption);
    re.optimize();
    return re;
}

// The media line, the stream information line and the address line of one variant; the
// address line may end the text without a line break.
const QRegularExpression& BlockPattern()
{
    static const QRegularExpression re = Pattern(R"re(#EXT-X-MEDIA.*?[\n\r]+?#.*?[\n\r]+.*?([\n\r]|$))re");
    return re;
}

const QRegularExpression& AddressPattern()
{
    static const QRegularExpression re = Pattern(R"re(^#.*?[\n\r]+?#.*?[\n\r]+?(.*?)[\n\r]*?$)re");
    return re;
}

const QRegularExpression& ResolutionPattern()
{
    static const QRegularExpression re = Pattern(R"re(RESOLUTION="?(.*?)x(.*?)[",\s])re");
    return re;
}

const QRegularExpression& NamePattern()
{
    static const QRegularExpression re = Pattern(R"re(NAME="?(.*?)[",\s])re");
    return re;
}

const QRegularExpression& FrameRatePattern()
{
    static const QRegularExpression re = Pattern(R"re(FRAME-RATE="?(.*?)[",\s])re");
    return re;
}

const QRegularExpression& BandwidthPattern()
{
    static const QRegularExpression re = Pattern(R"re(BANDWIDTH="?(.*?)[",\s])re");
    return re;
}

const QRegularExpression& CodecsPattern()
{
    static const QRegularExpression re = Pattern(R"re(CODECS="?(.*?)"[,\s])re");
    return re;
}

// A decimal number in the C locale; anything else, infinities and NaN included, reads as 0.
double ReadNumber(QStringView text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// A picture dimension: the number's integer part, 0 when it is negative or does not fit (a
// negative height would read as the automatic entry's mark).
qint32 ReadDimension(QStringView text)
{
    const double value = std::trunc(ReadNumber(text));
    if (value < 0 || value > std::numeric_limits<qint32>::max())
        return 0;
    return static_cast<qint32>(value);
}

double ReadAttribute(const QRegularExpression& pattern, const QString& block)
{
    const auto match = pattern.match(block);
    return match.hasMatch() ? ReadNumber(match.capturedView(1)) : 0.0;
}

bool IsWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}

StreamSource ReadVariant(const QString& block, bool live)
{
    StreamSource source;
    if (const auto address = AddressPattern().match(block); address.hasMatch())
        source.URL = address.captured(1).trimmed();

    if (const auto resolution = ResolutionPattern().match(block); resolution.hasMatch()) {
        source.Width = ReadDimension(resolution.capturedView(1));
        source.Height = ReadDimension(resolution.capturedView(2));
    }

    const auto name = NamePattern().match(block);
    source.Quality = name.hasMatch() ? name.captured(1).trimmed() : QStringLiteral("%1p").arg(source.Height);

    source.FrameRate = ReadAttribute(FrameRatePattern(), block);
    if (live && (source.Quality == QLatin1String("audio_only")
                 || (source.Width == 0 && source.Height == 0 && source.FrameRate == 0)))
        source.Quality = QStringLiteral("♬");

    source.Bandwidth = ReadAttribute(BandwidthPattern(), block);
    if (live) {
        if (const auto codecs = CodecsPattern().match(block); codecs.hasMatch())
            source.Codecs = codecs.captured(1);
    }
    return source;
}

// A relative variant address names a place next to the playlist; an absolute one stays as
// written.
QString Resolved(const QString& address, const QUrl& playlist)
{
    const QUrl reference(address, QUrl::StrictMode);
    if (!reference.isValid() || !reference.isRelative() || playlist.isEmpty())
        return address;
    return playlist.resolved(reference).toString(QUrl::FullyEncoded);
}

QList<StreamSource> ParseVariants(const QString& playlist, bool live, const QUrl& address)
{
    QList<StreamSource> sources;
    auto blocks = BlockPattern().globalMatch(playlist);
    while (blocks.hasNext()) {
        StreamSource source = ReadVariant(blocks.next().captured(0), live);
        source.URL = Resolved(source.URL, address);
        if (IsWebAddress(source.URL))
            sources.push_back(std::move(source));
    }
    SortByBandwidth(sources);
    return sources;
}

} // namespace

QList<StreamSource> ParseLiveVariants(const QString& playlist, const QUrl& address)
{
    return ParseVariants(playlist, true, address);
}

QList<StreamSource> ParseVideoVariants(const QString& playlist, const QUrl& address)
{
    return ParseVariants(playlist, false, address);
}

StreamSource AutoEntry(const QString& masterUrl)
{
    StreamSource source;
    source.Quality = QStringLiteral("Auto");
    source.URL = masterUrl;
    source.Height = -1;
    return source;
}

void SortByBandwidth(QList<StreamSource>& sources)
{
    std::stable_sort(sources.begin(), sources.end(),
                     [](const StreamSource& a, const StreamSource& b) { return a.Bandwidth > b.Bandwidth; });
}

} // namespace CorvaneApi::M3u8Parser
