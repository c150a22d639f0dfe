#pragma once

#include <stdexcept>
#include <string>

namespace CorvaneApi {

// A header value with a control character in it (CR and LF included) is refused before
// anything is sent, so that outside text can never add headers or split the request. The text
// names the header, never its value.
class HeaderValueError : public std::invalid_argument {
public:
    explicit HeaderValueError(const std::string& headerName)
        : std::invalid_argument("the value of header " + headerName + " holds a control character"),
          HeaderName(headerName)
    {
    }

    std::string HeaderName;
};

} // namespace CorvaneApi
