#pragma once

#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

namespace CorvaneApi::LiveChat {

// A yes/no outcome that arrives once and that coroutines can await. Set resumes every waiting
// coroutine at once, on the calling thread. Unlike awaiting a Qt signal, a waiter is never
// left suspended for good: the owner sets the outcome before it goes away, and a resumed
// waiter reads its outcome from its own frame, so it may destroy the owner meanwhile.
class OneShot {
public:
    OneShot() = default;
    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    bool IsSet() const { return value_.has_value(); }

    void Set(bool value)
    {
        if (value_)
            return;
        value_ = value;
        std::vector<Awaiter*> waiting = std::move(waiting_);
        for (Awaiter* awaiter : waiting) {
            awaiter->result = value;
            awaiter->handle.resume();
        }
    }

    struct Awaiter {
        OneShot* owner;
        bool result = false;
        std::coroutine_handle<> handle;

        bool await_ready()
        {
            if (owner->value_)
                result = *owner->value_;
            return owner->value_.has_value();
        }
        void await_suspend(std::coroutine_handle<> h)
        {
            handle = h;
            owner->waiting_.push_back(this);
        }
        bool await_resume() const { return result; }
    };

    // co_await oneShot.Wait() gives the outcome.
    Awaiter Wait() { return Awaiter{this, false, {}}; }

private:
    std::optional<bool> value_;
    std::vector<Awaiter*> waiting_;
};

} // namespace CorvaneApi::LiveChat
