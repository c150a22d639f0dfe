/*
 * Runs the built background program as a separate process and checks how it ends. Each case
 * prepares a GraphQL endpoint that misbehaves in one way, writes its address into a configuration
 * file and hands that file over through an environment variable.
 */
#include "TaskBench.h"

#include "FakeHttpServer.h"
#include "WaitUntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using Json = nlohmann::ordered_json;

// Fails answers with status 500, Refuses has nobody listening on the port, and Silent takes the
// request but never answers.
enum class Service { Fails, Refuses, Silent };

struct ProgramCase {
    const char* name;
    Service service;
};

class BackgroundProgramTest : public ::testing::TestWithParam<ProgramCase> {};

// The real program, signed in with both switches on, against a service that does not answer
// as it should: it must end by itself, with status 0, within its run time-out.
TEST_P(BackgroundProgramTest, EndsWithStatusZero)
{
    TaskBench bench;
    TaskBench::SignIn();
    TaskBench::Switches(true, true);
    FakeHttpServer service;
    QString gql = service.BaseUrl().toString() + "/gql";
    switch (GetParam().service) {
    case Service::Fails:
        service.Route("POST", "/gql", [](const auto&) { return FakeResponse::Text("down", 500); });
        break;
    case Service::Refuses: {
        // Listening picks a free port; the server is destroyed at the end of this block, so a
        // connection to that port is then refused.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        gql = QString("http://127.0.0.1:%1/gql").arg(closed.serverPort());
        break;
    }
    case Service::Silent:
        service.Route("POST", "/gql", [](const auto&) { return FakeResponse::NoAnswer(); });
        break;
    }
    QTemporaryDir dir;
    QFile config(dir.filePath("config.json"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The run time-out of 3 seconds is what should end the silent case.
    config.write(QByteArray::fromStdString(
        Json{{"service", {{"gql", gql.toStdString()}}}, {"background", {{"runTimeoutSeconds", 3}}}}.dump()));
    config.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CORVANE_CONFIG", config.fileName());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    program.start(BACKGROUND_PROGRAM, {"Corvane.BackgroundTask.LiveTileTask"});
    ASSERT_TRUE(program.waitForStarted(5000));
    const bool ended = CorvaneFakes::WaitUntil([&] { return program.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        // The process is stopped before the assertion below leaves the test, so that none is left
        // running.
        program.kill();
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended);
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // Far above the 3 seconds configured, to leave room for starting up on a slow machine, yet
    // below the 30 seconds of the wait.
    EXPECT_LT(clock.elapsed(), 20000);
    // In the refused case the address points away from the fake server, so it can have seen no
    // request.
    if (GetParam().service != Service::Refuses) {
        EXPECT_FALSE(service.Requests().isEmpty()) << "the program asked the service";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundProgramTest,
                         ::testing::Values(ProgramCase{"ServerError", Service::Fails},
                                           ProgramCase{"ConnectionRefused", Service::Refuses},
                                           ProgramCase{"NoAnswer", Service::Silent}),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither a configuration nor a sign-in is prepared: an unknown entry point has to end with status
// 0 regardless.
TEST(BackgroundProgramEntry, AnotherEntryPointDoesNothing)
{
    QProcess program;
    program.start(BACKGROUND_PROGRAM, {"Some.Other.Task"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
