// Reading the variants and session attributes of a live master playlist with six variants, the
// work done each time a channel starts playing. Prints playlist lines read per second.

#include "GplData/Models/ManifestInfo.h"
#include "M3u8Parser.h"

#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// One variant of the playlist. A null `resolution` or `frameRate` means the attribute is left out
// of the variant's line, as for the audio-only entry; the other pointers must be set.
struct Rung {
    const char* group;
    const char* name;
    int bandwidth;
    const char* resolution;
    const char* codecs;
    const char* frameRate;
};

// Builds two header lines and then three lines per rung, so six rungs give 2 + 6 * 3 = 20 lines.
// Both benchmarks call it before their timed loop, so building the text costs them nothing.
QString MasterPlaylist()
{
    // BM_LiveVariants expects exactly six sources, so adding or removing a rung here means
    // changing its check too.
    const Rung rungs[] = {
        {"chunked", "1080p60 (source)", 6254880, "1920x1080", "avc1.64002A,mp4a.40.2", "60.000"},
        {"720p60", "720p60", 3422999, "1280x720", "avc1.4D401F,mp4a.40.2", "60.000"},
        {"480p30", "480p", 1427999, "852x480", "avc1.4D401F,mp4a.40.2", "30.000"},
        {"360p30", "360p", 630000, "640x360", "avc1.4D401E,mp4a.40.2", "30.000"},
        {"160p30", "160p", 230000, "284x160", "avc1.4D400C,mp4a.40.2", "30.000"},
        {"audio_only", "audio_only", 160000, nullptr, "mp4a.40.2", nullptr},
    };
    QStringList lines{
        QStringLiteral("#EXTM3U"),
        QStringLiteral("#EXT-X-TWITCH-INFO:NODE=\"video-edge-c9a1b2.fra05\",MANIFEST-NODE-TYPE=\"weaver_cluster\","
                       "MANIFEST-NODE=\"video-weaver.fra05\",SUPPRESS=\"true\",SERVER-TIME=\"1700000000.25\","
                       "TRANSCODESTACK=\"2023TranscodeX264_V2\",USER-IP=\"203.0.113.7\","
                       "SERVING-ID=\"4b8c1d2e3f405162738495a6b7c8d9e0\",CLUSTER=\"fra05\",ABS=\"false\","
                       "VIDEO-SESSION-ID=\"5126375849302364718\",BROADCAST-ID=\"41234567890\","
                       "STREAM-TIME=\"3601.500000\",B=\"false\",USER-COUNTRY=\"DE\",MANIFEST-CLUSTER=\"fra05\","
                       "ORIGIN=\"s3\",C=\"aHR0cHM6Ly9leGFtcGxlLm5ldA==\",D=\"false\""),
    };
    for (const Rung& rung : rungs) {
        lines << QStringLiteral("#EXT-X-MEDIA:TYPE=VIDEO,GROUP-ID=\"%1\",NAME=\"%2\",AUTOSELECT=YES,DEFAULT=YES")
                     .arg(QLatin1String(rung.group), QLatin1String(rung.name));
        // The audio-only rung skips both optional parts and ends up as
        // BANDWIDTH=160000,CODECS="mp4a.40.2",VIDEO="audio_only".
        QString info = QStringLiteral("#EXT-X-STREAM-INF:BANDWIDTH=%1").arg(rung.bandwidth);
        if (rung.resolution)
            info += QStringLiteral(",RESOLUTION=%1").arg(QLatin1String(rung.resolution));
        // VIDEO repeats the GROUP-ID of the media line just added; that shared value is what ties
        // a variant to its display name.
        info += QStringLiteral(",CODECS=\"%1\",VIDEO=\"%2\"").arg(QLatin1String(rung.codecs), QLatin1String(rung.group));
        if (rung.frameRate)
            info += QStringLiteral(",FRAME-RATE=%1").arg(QLatin1String(rung.frameRate));
        lines << info;
        // In HLS the address has to be the line right after its EXT-X-STREAM-INF, so nothing may
        // be added between the two.
        lines << QStringLiteral("https://video-weaver.fra05.hls.example.net/v1/playlist/"
                                "CqQFa1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7r8s9t0u1v2w3x4y5z6%1.m3u8")
                     .arg(QLatin1String(rung.group));
    }
    // The closing newline makes the number of newlines equal the number of lines, which the
    // benchmarks rely on when they count.
    return lines.join(u'\n') + u'\n';
}

void BM_LiveVariants(benchmark::State& state)
{
    const QString playlist = MasterPlaylist();
    const auto lines = static_cast<double>(playlist.count(u'\n'));
    for (auto _ : state) {
        auto sources = CorvaneApi::M3u8Parser::ParseLiveVariants(playlist);
        benchmark::DoNotOptimize(sources);
        // A parse that dropped variants would do less work and look faster, so a wrong count is
        // reported as an error instead of a figure.
        if (sources.size() != 6)
            state.SkipWithError("the playlist did not give six variants");
    }
    // The counter holds the lines of one iteration; the flag multiplies it by the iterations and
    // divides by the time. With 20 lines, 1000 iterations in 0.01 s print 2,000,000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * playlist.toUtf8().size());
}
BENCHMARK(BM_LiveVariants);

void BM_SessionAttributes(benchmark::State& state)
{
    const QString playlist = MasterPlaylist();
    const auto lines = static_cast<double>(playlist.count(u'\n'));
    // The whole playlist is passed in each time, so the rate below counts all 20 lines, although
    // the session attributes stand on just one of them.
    for (auto _ : state) {
        auto info = CorvaneApi::GplData::Models::ManifestInfo::ParseInfo(playlist);
        benchmark::DoNotOptimize(info);
    }
    state.counters["lines/s"] = benchmark::Counter(lines, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SessionAttributes);

} // namespace

BENCHMARK_MAIN();
