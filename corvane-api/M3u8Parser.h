#pragma once

#include "StreamSource.h"

#include <QList>
#include <QString>
#include <QUrl>

// Reads the quality variants of the service's master playlists. A variant is the block of three
// lines the service writes for each quality: the media line (with NAME), the stream information
// line (BANDWIDTH, RESOLUTION, CODECS, FRAME-RATE) and the address of the variant's playlist.
// Numbers are read in the C locale. A relative variant address resolves against the
// playlist's own `address` (without one it is left out); a variant whose address is not http or
// https with a host is left out, so nothing else reaches the player. The result is ordered by bandwidth, greatest first;
// variants of equal bandwidth keep their order in the text.
namespace CorvaneApi::M3u8Parser {

// Variants of a live channel's playlist: an audio-only variant (named "audio_only", or without
// resolution and frame rate) is named "♬", and CODECS is kept.
QList<StreamSource> ParseLiveVariants(const QString& playlist, const QUrl& address = QUrl());

// Variants of a recorded video's playlist: names as given, no codecs.
QList<StreamSource> ParseVideoVariants(const QString& playlist, const QUrl& address = QUrl());

// The entry that lets the player choose among the variants itself.
StreamSource AutoEntry(const QString& masterUrl);

// Orders by bandwidth, greatest first, keeping the order of equal bandwidths.
void SortByBandwidth(QList<StreamSource>& sources);

} // namespace CorvaneApi::M3u8Parser
