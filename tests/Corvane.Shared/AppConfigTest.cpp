/*
 * Checks the layers of the configuration: the default file at the bottom, above it either the
 * user's file or the one named by CORVANE_CONFIG, and the override on top. Files and the variable
 * are taken in by Reload(), so a test prepares them first and reloads afterwards. Values are
 * looked up by dotted keys, and their kind is checked only when they are read.
 */
#include <QFileInfo>
#include "Config/AppConfig.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using Corvane::Shared::AppConfig;
using Corvane::Shared::ConfigError;

namespace {

class AppConfigTest : public ::testing::Test {
protected:
    // The variable and the user file go before the reload, which would otherwise take them in
    // again, or throw if the variable named a broken or absent file.
    void TearDown() override
    {
        qunsetenv("CORVANE_CONFIG");
        QFile::remove(userFile());
        AppConfig::ClearOverride();
        AppConfig::Reload();
    }

    static QString userFile() { return CorvaneTest::HomeDir() + "/config/corvane/config.json"; }

    // Creates missing folders and returns the path, so a caller can write and name a file in one
    // expression. The QFile closes on return, so the text is complete by then.
    static QString write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }

    // Takes a plain function pointer, so only lambdas without captures fit. When nothing is thrown
    // the result is empty and a search in it finds nothing, so a missing error fails the test;
    // other exceptions pass through.
    static std::string failureOf(void (*action)())
    {
        try {
            action();
        } catch (const ConfigError& e) {
            return e.what();
        }
        return {};
    }
};

TEST_F(AppConfigTest, DefaultFileSitsBesideTheProgram)
{
    EXPECT_TRUE(QFile::exists(AppConfig::DefaultFilePath())) << AppConfig::DefaultFilePath().toStdString();
    EXPECT_TRUE(AppConfig::Value("credentials.clientId").has_value());
}

TEST_F(AppConfigTest, UserFileOverridesOnlyTheKeysItNames)
{
    write(userFile(), R"({"credentials": {"pass": "userpass"}})");
    AppConfig::Reload();
    EXPECT_EQ(AppConfig::Text("credentials.pass"), "userpass");
    // The user file does not mention the cipher section, so this value must still come from the
    // default file.
    EXPECT_TRUE(AppConfig::Value("cipher.fixedSalt").has_value());
}

TEST_F(AppConfigTest, NamedFileReplacesTheUserFile)
{
    // Written only to be ignored: once the variable names another file, "userpass" must not show
    // up.
    write(userFile(), R"({"credentials": {"pass": "userpass"}})");
    const QString named = write(CorvaneTest::HomeDir() + "/named.json", R"({"extra": {"n": 7, "on": true}})");
    qputenv("CORVANE_CONFIG", named.toLocal8Bit());
    AppConfig::Reload();
    EXPECT_NE(AppConfig::Text("credentials.pass"), "userpass");
    EXPECT_EQ(AppConfig::Int("extra.n"), 7);
    EXPECT_TRUE(AppConfig::Bool("extra.on"));
}

TEST_F(AppConfigTest, OverrideSitsAboveEveryFile)
{
    // An override counts at once, without Reload(), and so does its removal.
    AppConfig::Override({{"service", {{"gql", "http://127.0.0.1:1234/gql"}}}});
    EXPECT_EQ(AppConfig::Url("service.gql"), QUrl("http://127.0.0.1:1234/gql"));
    AppConfig::ClearOverride();
    EXPECT_NE(AppConfig::Url("service.gql"), QUrl("http://127.0.0.1:1234/gql"));
}

TEST_F(AppConfigTest, ErrorsNameTheFileAndTheKey)
{
    const QString broken = write(CorvaneTest::HomeDir() + "/broken.json", "{ not json");
    qputenv("CORVANE_CONFIG", broken.toLocal8Bit());
    EXPECT_NE(failureOf([] { AppConfig::Reload(); }).find(broken.toStdString()), std::string::npos);

    // A named file that is absent is an error, whereas a missing user file is accepted, as the
    // reload in TearDown shows.
    qputenv("CORVANE_CONFIG", (CorvaneTest::HomeDir() + "/absent.json").toLocal8Bit());
    EXPECT_NE(failureOf([] { AppConfig::Reload(); }).find("absent.json"), std::string::npos);

    // Both values are valid JSON, so the reload succeeds; the number read as text and the address
    // without a scheme fail only when asked for.
    const QString kinds = write(CorvaneTest::HomeDir() + "/kinds.json", R"({"a": {"b": 5}, "u": "no scheme"})");
    qputenv("CORVANE_CONFIG", kinds.toLocal8Bit());
    AppConfig::Reload();
    const std::string wrong = failureOf([] { AppConfig::Text("a.b"); });
    EXPECT_NE(wrong.find("'a.b'"), std::string::npos);
    EXPECT_NE(wrong.find("kinds.json"), std::string::npos);
    EXPECT_NE(failureOf([] { AppConfig::Text("a.c"); }).find("'a.c' is missing"), std::string::npos);
    EXPECT_NE(failureOf([] { AppConfig::Url("u"); }).find("'u'"), std::string::npos);
    // The same missing key that makes Text() throw gives an empty optional here.
    EXPECT_FALSE(AppConfig::OptionalText("a.c").has_value());
}

} // namespace
