/*
 * Connects the transport with the playlist parser. Text already at hand goes straight to the
 * parser for live variants, while an address is fetched first and then read with the one for
 * videos.
 */
#include "HttpHelper.h"

#include "HttpTransport.h"
#include "M3u8Parser.h"

#include <exception>

namespace CorvaneApi::HttpHelper {

QList<StreamSource> GetStreamSrcFromM3u8(QString dat, QUrl address)
{
    return M3u8Parser::ParseLiveVariants(dat, address);
}

QCoro::Task<QList<StreamSource>> GetStreamSrcFromM3u8(QUrl url)
{
    const QString address = url.toString(QUrl::FullyEncoded);
    HttpTransport::Call call{.Method = "GET", .Url = address, .Headers = {}, .ThrowOnFailureStatus = true};
    QString playlist;
    bool fetched = false;
    try {
        playlist = co_await HttpTransport::Send(std::move(call));
        fetched = true;
    } catch (const std::exception&) {
        // No playlist: the player finds no variant to offer, not even the automatic one.
    }
    // The flag tells a failed fetch from a successful one with an empty body, which still gets the
    // automatic entry.
    if (!fetched)
        co_return QList<StreamSource>{};
    QList<StreamSource> sources = M3u8Parser::ParseVideoVariants(playlist, url);
    sources.push_back(M3u8Parser::AutoEntry(address));
    // Sorting comes last so that the automatic entry takes its place in the order too.
    M3u8Parser::SortByBandwidth(sources);
    co_return sources;
}

} // namespace CorvaneApi::HttpHelper
