#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>

namespace Platform {

// `co_await WaitForSignal(sender, &Sender::Signal)` suspends until the sender emits the signal
// or is destroyed, and gives the signal's arguments, or nullopt when the sender went away first.
// The handlers only record what happened and post the resumption to the application's thread,
// so the waiting coroutine never runs inside the sender's signal emission or destructor.
template <class Sender, class... Args>
class SignalWaiter {
public:
    using Arguments = std::tuple<std::decay_t<Args>...>;

    SignalWaiter(Sender* sender, void (Sender::*signal)(Args...))
        : _sender(sender), _signal(signal)
    {
    }

    bool await_ready() const noexcept { return _sender.isNull(); }

    void await_suspend(std::coroutine_handle<> awaiting)
    {
        _context = std::make_unique<QObject>();
        _awaiting = awaiting;
        QObject::connect(_sender.data(), _signal, _context.get(),
                         [this](Args... args) { finish(Arguments(args...)); }, Qt::DirectConnection);
        QObject::connect(_sender.data(), &QObject::destroyed, _context.get(),
                         [this] { finish(std::nullopt); }, Qt::DirectConnection);
    }

    std::optional<Arguments> await_resume() { return std::move(_result); }

private:
    void finish(std::optional<Arguments> result)
    {
        if (_finished)
            return;
        _finished = true;
        _result = std::move(result);
        QObject::disconnect(_sender.data(), nullptr, _context.get(), nullptr);
        const std::coroutine_handle<> awaiting = _awaiting;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [awaiting] { awaiting.resume(); },
                                  Qt::QueuedConnection);
    }

    QPointer<Sender> _sender;
    void (Sender::*_signal)(Args...);
    std::unique_ptr<QObject> _context;
    std::coroutine_handle<> _awaiting;
    bool _finished = false;
    std::optional<Arguments> _result;
};

template <class Sender, class Base, class... Args>
SignalWaiter<Base, Args...> WaitForSignal(Sender* sender, void (Base::*signal)(Args...))
{
    return SignalWaiter<Base, Args...>(sender, signal);
}

} // namespace Platform
