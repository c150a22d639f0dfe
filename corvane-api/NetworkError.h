#pragma once

#include <QNetworkReply>

#include <stdexcept>
#include <string>

namespace CorvaneApi {

// A request that got no HTTP reply: the connection failed or broke, the transfer timed out, or
// the TLS handshake failed. The text is the network layer's, with any address in it cut back to
// scheme, host and path, because addresses may carry tokens.
class NetworkError : public std::runtime_error {
public:
    NetworkError(QNetworkReply::NetworkError code, const std::string& text)
        : std::runtime_error(text), Code(code)
    {
    }

    QNetworkReply::NetworkError Code;
};

} // namespace CorvaneApi
