#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace CorvaneTest {

// The private folder that stands in for the user's home, data, config and cache folders of
// this test run (created by the test main, removed when the run ends).
QString HomeDir();

// tests/fixtures/<area>, the cases kept as data.
QString FixturesDir(const QString& area);

// The cases of tests/fixtures/<area>: the names of its JSON files without ".json", sorted.
std::vector<std::string> CaseNames(const QString& area);
// tests/fixtures/<area>/<name>.json.
QString CasePath(const QString& area, const std::string& name);
// A case's name as a test name: every character but letters and digits becomes "_".
std::string CaseTestName(const testing::TestParamInfo<std::string>& info);

namespace detail {

// QCoro::waitFor never returns when the task fails, so the failure is caught here and
// handed back beside the result.
template <typename T>
QCoro::Task<std::optional<T>> Capture(QCoro::Task<T> task, std::exception_ptr* failure)
{
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> Capture(QCoro::Task<> task, std::exception_ptr* failure)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *failure = std::current_exception();
    }
    co_return true;
}

} // namespace detail

// Runs a task to completion on this thread's event loop and returns its result, rethrowing
// its failure.
template <typename T>
T Run(QCoro::Task<T>&& task)
{
    std::exception_ptr failure;
    std::optional<T> result = QCoro::waitFor(detail::Capture<T>(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

inline void Run(QCoro::Task<>&& task)
{
    std::exception_ptr failure;
    QCoro::waitFor(detail::Capture(std::move(task), &failure));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace CorvaneTest
