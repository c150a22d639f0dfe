#pragma once

#include <QString>

struct mpv_handle;

namespace Platform {

// Where libmpv sends picture and sound. The program's defaults draw through a
// MediaPlayerElement; tests and benchmarks use {"null", "null", "no"}.
struct MediaPlayerOutputs {
    QString Video = QStringLiteral("libmpv");     // mpv "vo": "libmpv" renders into MediaPlayerElement
    QString Audio;                                // mpv "ao": empty is libmpv's own choice
    QString HardwareDecoding = QStringLiteral("auto-safe"); // mpv "hwdec"
};

// A started libmpv handle with the program's options, or null when libmpv cannot start (or
// refuses one of them). It never reads the user's mpv configuration, runs no scripts (so no
// downloader helper is ever started), binds no keys, draws no on-screen controls, prints
// nothing and opens only network addresses from playlists.
mpv_handle* CreateMpvCore(const MediaPlayerOutputs& outputs);

} // namespace Platform
