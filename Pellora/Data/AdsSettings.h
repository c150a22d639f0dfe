#pragma once

#include "Json/Json.h"

#include <QString>

namespace Pellora {

// The advertising networks a control may use. The JSON keys are those of the ad-mediation
// document.
struct AdsSettings {
    bool Adduplex = false;
    bool Affiliate = false;
    bool Microsoft = false;
    bool AdsJumbo = false;
    QString Version;
};

CV_JSON_TABLE(AdsSettings, CV_FIELD(Adduplex, "addup"), CV_FIELD(Affiliate, "affi"), CV_FIELD(Microsoft, "mic"),
              CV_FIELD(AdsJumbo, "AdsJumbo"), CV_FIELD(Version, "v"))

} // namespace Pellora
