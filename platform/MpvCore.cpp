#include "MpvCore.h"

#include "MseStreamSource.h"

#include <mpv/client.h>

#include <QByteArray>

#include <clocale>
#include <cstring>
#include <utility>
#include <vector>

namespace Platform {
namespace {

// mpv_create() refuses to run unless numbers are read and written in the C locale; the
// application's locale set-up changes LC_NUMERIC, so it is put back here. Qt formats numbers
// with its own locale, so nothing else depends on it.
void EnsureNumericLocale()
{
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    if (!current || std::strcmp(current, "C") != 0)
        std::setlocale(LC_NUMERIC, "C");
}

} // namespace

mpv_handle* CreateMpvCore(const MediaPlayerOutputs& outputs)
{
    EnsureNumericLocale();
    mpv_handle* handle = mpv_create();
    if (!handle)
        return nullptr;
    const QByteArray video = outputs.Video.toUtf8();
    const QByteArray audio = outputs.Audio.toUtf8();
    const QByteArray hwdec = outputs.HardwareDecoding.toUtf8();
    std::vector<std::pair<const char*, const char*>> options{
        // Nothing of the user's mpv set-up is read (configuration, saved positions), and nothing
        // mpv would run on its own: no scripts, so no downloader helper is ever started for a
        // web address.
        {"config", "no"},
        {"resume-playback", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        // Keys and the pointer belong to the program's own controls.
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        // Nothing is printed: libmpv's messages name the addresses it opens, queries included.
        {"terminal", "no"},
        {"msg-level", "all=no"},
        // Idle without a source; at the end of the media hold the last frame, paused.
        {"idle", "yes"},
        {"keep-open", "yes"},
        // The program keeps the screen on itself, through DisplayRequest.
        {"stop-screensaver", "no"},
        // Playlists from the network may not name local files.
        {"load-unsafe-playlists", "no"},
        {"demuxer-lavf-o", "protocol_whitelist=[http,https,tls,tcp,crypto]"},
        // A file that is stopped or replaced stops its network reading at once; libmpv would
        // first give it a tenth of a second to close its connections politely.
        {"demuxer-termination-timeout", "0"},
        // Each decoding thread holds one more frame back before the first comes out, and
        // starting many of them while the previous channel still decodes delays the first
        // frame; four decode the service's highest qualities in real time in software.
        {"vd-lavc-threads", "4"},
        {"vo", video.constData()},
        {"hwdec", hwdec.constData()},
    };
    if (!audio.isEmpty())
        options.emplace_back("ao", audio.constData());
    // An option this libmpv was built without names a feature it does not have, so there is
    // nothing to turn off; any other refusal leaves libmpv unused.
    bool ok = true;
    for (const auto& [name, value] : options) {
        const int result = mpv_set_option_string(handle, name, value);
        ok = ok && (result >= 0 || result == MPV_ERROR_OPTION_NOT_FOUND);
    }
    if (!ok || mpv_initialize(handle) < 0) {
        mpv_terminate_destroy(handle);
        return nullptr;
    }
    RegisterSegmentProtocol(handle);
    return handle;
}

} // namespace Platform
