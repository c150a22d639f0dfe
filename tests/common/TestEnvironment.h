#pragma once

#include <QString>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace CorvaneTest {

// The private folder that stands in for the user's home, data, config and cache folders of
// this test run (created by the test main, removed when the run ends).
QString HomeDir();

// tests/fixtures/<area>, the cases kept as data.
QString FixturesDir(const QString& area);

// Runs a task to completion on this thread's event loop and returns its result, rethrowing
// its failure.
template <typename T>
T Run(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

inline void Run(QCoro::Task<>&& task)
{
    QCoro::waitFor(std::move(task));
}

} // namespace CorvaneTest
