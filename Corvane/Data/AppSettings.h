#pragma once

#include "Json/Json.h"

#include <memory>

namespace Corvane {

// The advertising network switches of the remote feature document. A key the document lacks
// reads as false.
struct Adsettings {
    bool Adduplex = false;
    bool Adsjumbo = false;
    bool MicAd = false;
    bool AffiliateAd = false;
};

CV_JSON_TABLE(Adsettings, CV_FIELD(Adduplex, "adduplex"), CV_FIELD(Adsjumbo, "adsjumbo"), CV_FIELD(MicAd, "mic"),
              CV_FIELD(AffiliateAd, "affiliate"))

// The remote feature document: the sign-in flow and the advertising switches.
struct AppSettings {
    // Null when the document has no "adsettings" object.
    std::shared_ptr<Adsettings> AdSettings;
    bool ShowAd = false;
    // true: the credential sign-in; false: the web sign-in.
    bool NativeLogin = false;
};

CV_JSON_TABLE(AppSettings, CV_FIELD(AdSettings, "adsettings"), CV_FIELD(ShowAd, "showad"),
              CV_FIELD(NativeLogin, "nl"))

} // namespace Corvane
