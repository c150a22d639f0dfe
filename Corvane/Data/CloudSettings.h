#pragma once

#include "Data/AppSettings.h"

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace Corvane {

// The maker's remote feature document: the sign-in flow and the advertising switches.
class CloudSettings {
public:
    // The document's address, the configuration value "features.documentUrl".
    static QUrl data_url();

    // Fetches and reads the document anew. Never fails and never yields null: no network, a
    // failure status, a body that is not such a record, the body "null", or no answer within
    // Timeout() all give Fallback(). A document that lacks keys keeps the records' defaults
    // (false; no ad switches object at all when "adsettings" is missing).
    static QCoro::Task<std::shared_ptr<AppSettings>> GetData();

    // {adsettings {adduplex true, adsjumbo true, mic false, affiliate false}, showad true, nl true}
    static std::shared_ptr<AppSettings> Fallback();

    // How long the fetch may take in all before the fallback applies, so a host that does not
    // answer cannot hold up start-up. 5 seconds; tests shorten it.
    static std::chrono::milliseconds Timeout();
    static void SetTimeout(std::chrono::milliseconds timeout);

private:
    static inline std::chrono::milliseconds _timeout{5000};
};

} // namespace Corvane
