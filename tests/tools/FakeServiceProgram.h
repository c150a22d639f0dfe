#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

// Starts corvane-fake-service as a child process with --write-config, waits (bounded) for the
// configuration it writes and points the program's configuration at it; at the end stops the
// child with SIGTERM and checks that it exits cleanly and removes the file.
class FakeServiceProgram : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The configuration value at a dotted key, e.g. "service.webRoot".
    QString ConfigText(const char* key) const;
    static QString ClientId();

    QTemporaryDir folder_;
    QString configPath_;
    nlohmann::ordered_json config_;
    QProcess process_;
};
