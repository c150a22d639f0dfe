#pragma once

#include "napis/Models/TwitchError.h"

#include <exception>
#include <memory>
#include <utility>

namespace CorvaneApi::napis::Exceptions {

// A reply outside 200 to 299 on a transport that carries the account token. `Error` is the
// reply's error payload, null when the body was empty or not a JSON object; `Status` is the
// HTTP status. The text of what() is fixed so that nothing of the request leaks through it.
class TwitchException : public std::exception {
public:
    TwitchException(std::shared_ptr<Models::TwitchError> error, int status)
        : Error(std::move(error)), Status(status)
    {
    }

    const char* what() const noexcept override { return "The service refused the request."; }

    std::shared_ptr<Models::TwitchError> Error;
    int Status = 0;
};

} // namespace CorvaneApi::napis::Exceptions
